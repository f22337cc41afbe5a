/*
 * Gives the added-time ball its behaviour: its action asks the board to add time at the ball's own
 * cell, and it refuses every partner, so it forms no group.
 */
#include "mz/board/add_time.h"

#include "mz/board/board.h"

namespace mz {

AddTime::AddTime(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void AddTime::Act(Board& board)
{
    board.AddTime(x, y);
}

std::string AddTime::GetName() const
{
    return "addtime";
}

bool AddTime::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
