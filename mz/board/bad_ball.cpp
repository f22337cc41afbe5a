/*
 * Gives the bad ball the name from its special-kind row and makes it refuse every partner, so it
 * never forms a group.
 */
#include "mz/board/bad_ball.h"

#include "mz/board/ball_kinds.h"

namespace mz {

BadBall::BadBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

std::string BadBall::GetName() const
{
    return SpecialKindName(kBadBallKind);
}

bool BadBall::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
