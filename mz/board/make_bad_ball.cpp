/*
 * Each period on a running board, this ball plates its own cell and may turn one random
 * neighbouring colour ball into a new maker of the same kind. The periodic base class calls
 * Action. SetBoard links the ball to its board and restarts the period from the clock.
 */
#include "mz/board/make_bad_ball.h"

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/game/sprite.h"

namespace mz {

MakeBadBall::MakeBadBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : PeriodicBall(sprite, cellSize, kind, "makebadball_action_period")
{
}

void MakeBadBall::Action(Board& target, uint32_t now)
{
    target.AddPlate(x, y);

    core::Random* random = core::Singleton<core::Random>::Instance();
    // A pick equal to the own cell, in row or column 0, or past the last row or column spreads
    // nothing this period, though the plate above is still added.
    const int nx = random->RangeInt(x - 1, x + 1);
    const int ny = random->RangeInt(y - 1, y + 1);
    // Only colour balls, colour removers included, turn bad; row 0 and
    // column 0 are never chosen.
    const int64_t width = target.balls.width;
    const int64_t height = target.balls.height;
    const bool skipped = (nx == x && ny == y) || nx <= 0 || ny <= 0 || nx >= width || ny >= height;
    if (skipped)
        return;
    const core::ptr<Ball>& victim = target.balls.columns[nx][ny];
    if (!victim || !IsColour(victim->kind))
        return;
    core::ptr<game::Sprite> copy;
    if (sprite)
        copy = core::ptr<game::Sprite>(sprite->Clone());
    core::ptr<MakeBadBall> spawned(new MakeBadBall(copy, cellSize, kMakeBadBallKind));
    spawned->board = board;
    // Set a period ahead, and Update waits while lastAction lies in the future. With period 5000
    // and now 10000, lastAction becomes 15000, so the new maker acts no earlier than 20000.
    spawned->lastAction = now + period;
    target.PlaceBall(nx, ny, spawned);
}

void MakeBadBall::SetBoard(Board& target)
{
    board = target.link;
    lastAction = core::Singleton<core::Clock>::Instance()->GetTime();
}

std::string MakeBadBall::GetName() const
{
    return SpecialKindName(kMakeBadBallKind);
}

} // namespace mz
