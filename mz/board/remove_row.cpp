/*
 * A special ball that never groups; its action clears its own row through Board::RemoveRow with 0
 * as the last argument, and it is announced as "remove_row".
 */
#include "mz/board/remove_row.h"

#include "mz/board/board.h"

namespace mz {

RemoveRow::RemoveRow(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveRow::Act(Board& board)
{
    board.RemoveRow(x, y, 0);
}

std::string RemoveRow::GetName() const
{
    return "remove_row";
}

bool RemoveRow::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
