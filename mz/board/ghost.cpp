/*
 * Gives the ghost piece its behaviour: no sprite, nothing drawn or done, never in a group, and
 * alive only for its lifetime.
 */
#include "mz/board/ghost.h"

namespace mz {

Ghost::Ghost(uint32_t now, uint32_t lifetime, const math::Vector2& cellSize)
    : Ball(core::ptr<game::Sprite>(), cellSize, kGhostKind), lifetime(lifetime), createdAt(now)
{
}

void Ghost::Update(uint32_t) {}

void Ghost::Draw() {}

void Ghost::Act(Board&) {}

bool Ghost::IsAlive(uint32_t now) const
{
    // Unsigned difference: with createdAt 1000 and lifetime 200 it lives through now 1200, after
    // which a fall step empties its cell.
    return now - createdAt <= lifetime;
}

bool Ghost::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
