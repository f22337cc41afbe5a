/*
 * A periodic ball that plates its own cell and its eight neighbours in turn, flipping
 * neighboursNext after each action. SetBoard only links the board and leaves lastAction where it
 * was.
 */
#include "mz/board/replater_ball.h"

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"

namespace mz {

ReplaterBall::ReplaterBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : PeriodicBall(sprite, cellSize, kind, "replater_action_period")
{
}

void ReplaterBall::Action(Board& target, uint32_t)
{
    if (neighboursNext == 0) {
        target.AddPlate(x, y);
        neighboursNext = 1;
        return;
    }
    // Row 0 and column 0 are never plated this way; the last ones are.
    const int64_t width = target.balls.width;
    const int64_t height = target.balls.height;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            const int nx = x + dx;
            const int ny = y + dy;
            // Neighbours in row 0, in column 0 or past the board are skipped. For example, a
            // replater at (1,1) on a board of at least 3 by 3 plates only (1,2), (2,1) and (2,2).
            if (nx > 0 && ny > 0 && nx < width && ny < height)
                target.AddPlate(nx, ny);
        }
    }
    neighboursNext = 0;
}

void ReplaterBall::SetBoard(Board& target)
{
    board = target.link;
}

std::string ReplaterBall::GetName() const
{
    return SpecialKindName(kReplaterKind);
}

} // namespace mz
