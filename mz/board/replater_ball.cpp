#include "mz/board/replater_ball.h"

#include "mz/board/board.h"
#include "oru/core/singleton.h"
#include "settings/config.h"

namespace mz {

ReplaterBall::ReplaterBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
    period = core::Singleton<Config>::Instance()->Get("replater_action_period").AsUInt32();
    if (period == 0)
        period = 5000;
}

void ReplaterBall::Update(uint32_t now)
{
    Board* target = GetBoard();
    if (target == nullptr || lastAction >= now || now - lastAction < period)
        return;
    if (target->paused || target->levelOver) {
        lastAction = now;
        return;
    }
    if (neighboursNext == 0) {
        target->AddPlate(x, y);
        neighboursNext = 1;
    } else {
        // Row 0 and column 0 are never plated this way; the last ones are.
        const int64_t width = target->balls.width;
        const int64_t height = target->balls.height;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0)
                    continue;
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx > 0 && ny > 0 && nx < width && ny < height)
                    target->AddPlate(nx, ny);
            }
        }
        neighboursNext = 0;
    }
    lastAction = now;
}

void ReplaterBall::SetBoard(Board& target)
{
    board = target.link;
}

std::string ReplaterBall::GetName() const
{
    return "replater";
}

bool ReplaterBall::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
