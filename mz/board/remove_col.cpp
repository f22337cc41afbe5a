/*
 * A special ball that never groups; its action clears its own column through Board::RemoveCol with
 * 0 as the last argument, and it is announced as "remove_col".
 */
#include "mz/board/remove_col.h"

#include "mz/board/board.h"

namespace mz {

RemoveCol::RemoveCol(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveCol::Act(Board& board)
{
    board.RemoveCol(x, y, 0);
}

std::string RemoveCol::GetName() const
{
    return "remove_col";
}

bool RemoveCol::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
