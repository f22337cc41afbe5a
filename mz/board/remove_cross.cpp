/*
 * A special ball that never groups; its action clears its row and column at once through
 * Board::RemoveCross, and it is announced as "remove_cross".
 */
#include "mz/board/remove_cross.h"

#include "mz/board/board.h"

namespace mz {

RemoveCross::RemoveCross(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveCross::Act(Board& board)
{
    board.RemoveCross(x, y);
}

std::string RemoveCross::GetName() const
{
    return "remove_cross";
}

bool RemoveCross::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
