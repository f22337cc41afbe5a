/*
 * A special ball that never groups; its action clears one diagonal through its cell by
 * Board::RemoveDiagonalLeft, and it is announced as "remove_diag", a name shared with the other
 * diagonal.
 */
#include "mz/board/remove_diagonal_left.h"

#include "mz/board/board.h"

namespace mz {

RemoveDiagonalLeft::RemoveDiagonalLeft(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveDiagonalLeft::Act(Board& board)
{
    board.RemoveDiagonalLeft(x, y);
}

std::string RemoveDiagonalLeft::GetName() const
{
    return "remove_diag";
}

bool RemoveDiagonalLeft::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
