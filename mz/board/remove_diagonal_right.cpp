/*
 * A special ball that never groups; its action clears one diagonal through its cell by
 * Board::RemoveDiagonalRight, and it is announced as "remove_diag", the same name as the other
 * diagonal.
 */
#include "mz/board/remove_diagonal_right.h"

#include "mz/board/board.h"

namespace mz {

RemoveDiagonalRight::RemoveDiagonalRight(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveDiagonalRight::Act(Board& board)
{
    board.RemoveDiagonalRight(x, y);
}

std::string RemoveDiagonalRight::GetName() const
{
    return "remove_diag";
}

bool RemoveDiagonalRight::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
