/*
 * A special ball that never groups; its action clears both diagonals through its cell by
 * Board::RemoveDiagonalCross, and it is announced as "remove_diag_cross".
 */
#include "mz/board/remove_diagonal_cross.h"

#include "mz/board/board.h"

namespace mz {

RemoveDiagonalCross::RemoveDiagonalCross(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveDiagonalCross::Act(Board& board)
{
    board.RemoveDiagonalCross(x, y);
}

std::string RemoveDiagonalCross::GetName() const
{
    return "remove_diag_cross";
}

bool RemoveDiagonalCross::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
