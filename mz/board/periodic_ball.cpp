/*
 * The constructor reads the period, and Update decides when one has passed and then calls the
 * subclass's Action.
 */
#include "mz/board/periodic_ball.h"

#include "mz/board/board.h"
#include "oru/core/singleton.h"
#include "settings/config.h"

namespace mz {

PeriodicBall::PeriodicBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind,
                           const char* periodKey)
    : Ball(sprite, cellSize, kind)
{
    period = core::Singleton<Config>::Instance()->Get(periodKey).AsUInt32();
    if (period == 0)
        period = kDefaultPeriod;
}

void PeriodicBall::Update(uint32_t now)
{
    Board* target = GetBoard();
    if (target == nullptr || lastAction >= now || now - lastAction < period)
        return;
    if (!target->paused && !target->levelOver)
        Action(*target, now);
    // Moved even when paused or over, so a skipped action is lost and not made up later.
    lastAction = now;
}

bool PeriodicBall::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
