/*
 * A wave spreads from a centre cell across a board-sized front grid, one ring per Step, and acts
 * at each cell marked in targets as it passes. In each Step, every front cell marks its untouched
 * neighbours as touched and then becomes passed. The touched cells become the next front, so each
 * cell is reached at most once. Act then either removes the cell's ball or puts a bomb there.
 */
#include "mz/board/spread_wave.h"

#include "mz/board/board.h"
#include "mz/board/board_rules.h"

namespace mz {

SpreadWave::SpreadWave(int32_t centerX, int32_t centerY, Board* board)
    : centerX(centerX),
      centerY(centerY),
      targets(new game::Board<bool>(board->balls.width, board->balls.height)),
      front(new game::Board<uint32_t>(board->balls.width, board->balls.height)),
      board(board)
{
    // A centre off the board leaves no front, so the first Step counts nothing and reports the
    // wave done.
    if (front->Contains(centerX, centerY))
        front->columns[centerX][centerY] = kFront;
}

bool SpreadWave::Step()
{
    // Hold the grids for the whole step, whatever the actions below do.
    const core::ptr<game::Board<bool>> targetGrid = targets;
    const core::ptr<game::Board<uint32_t>> frontGrid = front;
    game::Board<uint32_t>& ring = *frontGrid;
    const int64_t width = ring.width;
    const int64_t height = ring.height;
    uint32_t counted = 0;
    for (int64_t x = 0; x < width; ++x) {
        for (int64_t y = 0; y < height; ++y) {
            if (ring.columns[x][y] != kFront)
                continue;
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy) {
                    const int64_t nx = x + dx, ny = y + dy;
                    // Only untouched cells are marked, so passed and touched cells are never
                    // queued again. Diagonals count, so the rings are squares: from (5,5), the
                    // second step covers x and y from 4 to 6.
                    if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height &&
                        ring.columns[nx][ny] == kUntouched)
                        ring.columns[nx][ny] = kTouched;
                }
            ring.columns[x][y] = kPassed;
            // The cell is marked passed before acting; with a null board the wave still spreads
            // but does nothing.
            if (targetGrid->columns[x][y] && board != nullptr)
                Act(int32_t(x), int32_t(y));
            ++counted;
        }
    }
    // Promotion waits until after the scan; otherwise cells marked further right or down would be
    // reached in the same step.
    for (int64_t x = 0; x < width; ++x)
        for (int64_t y = 0; y < height; ++y)
            if (ring.columns[x][y] == kTouched)
                ring.columns[x][y] = kFront;
    // True when no cell was on the front, which happens one step after the last ring was acted on.
    return counted == 0;
}

void SpreadWave::Act(int32_t x, int32_t y)
{
    Board& target = *board;
    if (!target.balls.Contains(x, y))
        return;
    if (removeMode) {
        // Whatever ball stands in the cell now.
        target.RemoveBall(x, y, false);
        if (targetEffect)
            target.SpawnEffect(x, y, targetEffect);
        return;
    }
    // A bomb takes the cell's place without removing its ball; tokens and
    // ghosts are never replaced, and a locked ball's lock stays on the bomb.
    const core::ptr<Ball> old = target.balls.columns[x][y];
    if (old && (old->kind == kTokenKind || old->kind == kGhostKind))
        return;
    // The bomb comes from the board's generator for the character 'b'; if none is made, the cell
    // keeps its ball.
    const core::ptr<Ball> bomb = target.generator.CreateBallFromChar('b');
    if (!bomb)
        return;
    bomb->SetCell(x, y);
    bomb->targetX = x;
    bomb->targetY = y;
    bomb->locked = old && old->locked;
    target.balls.Set(x, y, bomb);
    bomb->PlayAnimation("inserting");
    target.SpawnEffect(x, y, Board::Resources().insertBombEffect);
}

} // namespace mz
