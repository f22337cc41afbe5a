// What the special balls and the line and block power-ups do to the board:
// rows, columns, crosses and diagonals send beams that move one cell per
// fall step; blocks remove a square at once; a colour removal sends a
// spread wave; added time and plates, placed balls. Every action has a
// preview form that only marks the cells it would reach.
#include "mz/board/board.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "mz/board/ball_kinds.h"
#include "mz/board/board_rules.h"
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

bool Inside(const Board& board, int64_t x, int64_t y)
{
    return x >= 0 && y >= 0 && x < int64_t(board.balls.width) && y < int64_t(board.balls.height);
}

// Marks the cell when it holds a ball.
void MarkBall(Board& board, int32_t x, int32_t y)
{
    if (board.balls.columns[x][y])
        board.MarkCell(x, y);
}

// Marks every ball from (x, y) on along the step while inside the board,
// (x, y) included.
void MarkRay(Board& board, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    for (int64_t i = x, j = y; Inside(board, i, j); i += dx, j += dy)
        MarkBall(board, int32_t(i), int32_t(j));
}

void AddBeam(Board& board, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    Board::Beam beam;
    beam.x = x;
    beam.y = y;
    beam.dx = dx;
    beam.dy = dy;
    board.beams.push_back(beam);
}

// The effect of a half-width 0, 1, or 2 and more.
const core::ptr<effects::Effect>& BySize(int64_t halfWidth, const core::ptr<effects::Effect>& zero,
                                         const core::ptr<effects::Effect>& one,
                                         const core::ptr<effects::Effect>& more)
{
    return halfWidth <= 0 ? zero : halfWidth == 1 ? one : more;
}

struct BeamStep {
    int32_t dx, dy;
};
using BeamSteps = std::span<const BeamStep>;

// The beams of the removers, in the order they are sent.
constexpr BeamStep kCrossSteps[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr BeamStep kDiagonalCrossSteps[] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
constexpr BeamStep kDiagonalLeftSteps[] = {{1, -1}, {-1, 1}};
constexpr BeamStep kDiagonalRightSteps[] = {{-1, -1}, {1, 1}};

// A ball at (x, y) that removes itself and sends beams along the steps;
// the preview marks every ball the beams would reach, its own included.
void SendBeams(Board& board, int32_t x, int32_t y, const core::ptr<effects::Effect>& effect, BeamSteps steps)
{
    if (!Inside(board, x, y))
        return;
    if (board.previewMode) {
        for (const auto& [dx, dy] : steps)
            MarkRay(board, x, y, dx, dy);
        return;
    }
    board.actionDone = true;
    board.SpawnEffect(x, y, effect);
    board.RemoveBall(x, y, true);
    for (const auto& [dx, dy] : steps)
        AddBeam(board, x, y, dx, dy);
}

// The first and last line of a band of half-width hw around line p on an
// axis of n lines; false when the band would reach past the last line.
// Near the first line the band shrinks to the lines from p on.
bool Band(int64_t p, uint32_t hw, uint32_t n, int64_t& first, int64_t& last)
{
    if (p + int64_t(hw) >= int64_t(n))
        return false;
    first = int64_t(hw) <= p ? p - hw : p;
    last = p + hw;
    return true;
}

// A column (vertical) or row remover with a band of halfWidth lines either
// side of its own: on each line of the band the cell level with the ball
// goes, and beams run from it both ways along the line. Nothing happens
// when the band would reach past the last line.
void RemoveLines(Board& board, int32_t x, int32_t y, uint32_t halfWidth, bool vertical)
{
    const uint32_t lines = vertical ? board.balls.width : board.balls.height;
    const uint32_t length = vertical ? board.balls.height : board.balls.width;
    int64_t first = 0, last = 0;
    if (!Inside(board, x, y) || !Band(vertical ? x : y, halfWidth, lines, first, last))
        return;
    // The cell at a position along a line of the band.
    const auto cell = [vertical](int64_t line, int64_t along) {
        return vertical ? std::pair{int32_t(line), int32_t(along)} : std::pair{int32_t(along), int32_t(line)};
    };
    if (board.previewMode) {
        for (int64_t line = first; line <= last; ++line)
            for (uint32_t along = 0; along < length; ++along) {
                const auto [cx, cy] = cell(line, along);
                MarkBall(board, cx, cy);
            }
        return;
    }
    board.actionDone = true;
    const BoardResources& res = Board::Resources();
    board.SpawnEffect(x, y,
                      vertical ? BySize(halfWidth, res.removeColEffect, res.removeCol2Effect, res.removeCol3Effect)
                               : BySize(halfWidth, res.removeRowEffect, res.removeRow2Effect, res.removeRow3Effect));
    const int32_t dx = vertical ? 0 : 1;
    const int32_t dy = vertical ? 1 : 0;
    for (int64_t line = first; line <= last; ++line) {
        const auto [cx, cy] = cell(line, vertical ? y : x);
        board.RemoveBall(cx, cy, true);
        AddBeam(board, cx, cy, dx, dy);
        AddBeam(board, cx, cy, -dx, -dy);
    }
}

// Marks every ball of the kind: the preview of a colour removal.
void MarkKind(Board& board, uint32_t kind)
{
    for (uint32_t i = 0; i < board.balls.width; ++i)
        for (uint32_t j = 0; j < board.balls.height; ++j)
            if (board.balls.columns[i][j] && board.balls.columns[i][j]->kind == kind)
                board.MarkCell(int32_t(i), int32_t(j));
}

// A colour wave on every ball of the kind, the centre's own included.
void SendColorWave(Board& board, int32_t x, int32_t y, uint32_t kind)
{
    board.SpawnEffect(x, y, Board::Resources().removeColorEffect);
    SpreadWave wave(x, y, &board);
    wave.removeMode = true;
    for (uint32_t i = 0; i < board.balls.width; ++i)
        for (uint32_t j = 0; j < board.balls.height; ++j) {
            const core::ptr<Ball>& ball = board.balls.columns[i][j];
            if (ball && ball->kind == kind)
                wave.targets->columns[i][j] = true;
        }
    board.waves.push_back(wave);
}

} // namespace

bool Board::PowerupReady(const std::string& name)
{
    const core::ptr<Powerup> powerup = core::Singleton<PowerupSet>::Instance()->Find(name);
    return powerup && powerup->HasUsableLevel();
}

void Board::LetBallAct(const core::ptr<Ball>& ball, bool removal)
{
    // A ball acts at most once: one whose action ran, or that was removed,
    // is not asked again. The preview only marks, so it counts for nothing.
    if (!ball || ball->acted)
        return;
    // The handle may be the grid's own, which the action replaces.
    const core::ptr<Ball> actor = ball;
    if (!previewMode)
        actor->acted = true;
    if (removal)
        actor->OnRemove(*this);
    else
        actor->Act(*this);
}

void Board::AddPlate(int32_t x, int32_t y)
{
    if (!cells.Contains(x, y))
        return;
    BoardCell& cell = cells.columns[x][y];
    if (cell.plate < BoardCell::kMaxPlate) {
        ++cell.plate;
        // The plate counts like those the level started with.
        ++platesLeft;
        ++platesTotal;
    }
    SpawnEffect(x, y, Board::Resources().restorePlateEffect);
}

void Board::PlaceBall(int32_t x, int32_t y, const core::ptr<Ball>& ball)
{
    if (!ball || !cells.Contains(x, y) || !cells.columns[x][y].active)
        return;
    ball->SetCell(x, y);
    ball->targetX = x;
    ball->targetY = y;
    balls.Set(x, y, ball);
    if (ball->kind == kMakeBadBallKind)
        SpawnEffect(x, y, Board::Resources().makeBadBallEffect);
}

void Board::PlaceBall(int32_t x, int32_t y, char c)
{
    PlaceBall(x, y, generator.CreateBallFromChar(c));
}

void Board::AddTime(int32_t x, int32_t y)
{
    if (!Inside(*this, x, y))
        return;
    if (previewMode) {
        MarkCell(x, y);
        return;
    }
    actionDone = true;
    timeLimit = uint32_t(std::min<uint64_t>(uint64_t(timeLimit) + kAddedTime, kMaxTimeLimit));
    RemoveBall(x, y, true);
    SpawnEffect(x, y, Board::Resources().addTimeEffect);
}

void Board::RemoveColor(int32_t x, int32_t y)
{
    if (!Inside(*this, x, y))
        return;
    const core::ptr<Ball>& ball = balls.columns[x][y];
    if (!ball)
        return;
    const uint32_t kind = ball->kind;
    // Bad balls, replaters, bad-ball makers, tokens and ghosts are no colour.
    if (kind == kBadBallKind || kind == kReplaterKind || kind == kMakeBadBallKind || kind == kTokenKind ||
        kind == kGhostKind) {
        actionDone = false;
        return;
    }
    if (previewMode) {
        MarkKind(*this, kind);
        return;
    }
    actionDone = true;
    SendColorWave(*this, x, y, kind);
}

void Board::RemoveColor(int32_t x, int32_t y, uint32_t kind)
{
    if (!Inside(*this, x, y))
        return;
    if (previewMode) {
        MarkKind(*this, kind);
        return;
    }
    SendColorWave(*this, x, y, kind);
}

void Board::RemoveCross(int32_t x, int32_t y)
{
    SendBeams(*this, x, y, Board::Resources().removeCrossEffect, kCrossSteps);
}

void Board::RemoveDiagonalCross(int32_t x, int32_t y)
{
    SendBeams(*this, x, y, Board::Resources().removeDiagCrossEffect, kDiagonalCrossSteps);
}

void Board::RemoveDiagonalLeft(int32_t x, int32_t y)
{
    SendBeams(*this, x, y, Board::Resources().removeDiagLeftEffect, kDiagonalLeftSteps);
}

void Board::RemoveDiagonalRight(int32_t x, int32_t y)
{
    SendBeams(*this, x, y, Board::Resources().removeDiagRightEffect, kDiagonalRightSteps);
}

void Board::RemoveBlock(int32_t x, int32_t y, int32_t halfWidth, bool restartChain)
{
    blockChainCount = restartChain ? 0 : blockChainCount + 1;
    // The square is clamped to the board; a negative half-width covers nothing.
    if (halfWidth < 0)
        return;
    const int64_t hw = std::min<int64_t>(halfWidth, int64_t(std::max(balls.width, balls.height)));
    const int64_t i0 = std::max<int64_t>(int64_t(x) - hw, 0);
    const int64_t i1 = std::min<int64_t>(int64_t(x) + hw, int64_t(balls.width) - 1);
    const int64_t j0 = std::max<int64_t>(int64_t(y) - hw, 0);
    const int64_t j1 = std::min<int64_t>(int64_t(y) + hw, int64_t(balls.height) - 1);
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j) {
            if (!balls.columns[i][j])
                continue;
            if (previewMode) {
                MarkCell(int32_t(i), int32_t(j));
                continue;
            }
            RemoveBall(int32_t(i), int32_t(j), i == x && j == y);
            actionDone = true;
        }
    if (previewMode)
        return;
    const BoardResources& res = Board::Resources();
    SpawnEffect(x, y, BySize(hw, res.removeBlock0Effect, res.removeBlockEffect, res.removeBlock2Effect));
    // The sound follows the chain as it stands after the blocks this one set off.
    const core::ptr<effects::Effect>& sound =
        blockChainCount == 0 ? BySize(hw, res.removeBlock0Sound, res.removeBlockSound, res.removeBlock2Sound)
        : blockChainCount == 1 ? res.removeBlockChainSound
                               : res.removeBlockChain2Sound;
    SpawnEffect(x, y, sound);
}

void Board::RemoveCol(int32_t x, int32_t y, uint32_t halfWidth)
{
    RemoveLines(*this, x, y, halfWidth, true);
}

void Board::RemoveRow(int32_t x, int32_t y, uint32_t halfWidth)
{
    RemoveLines(*this, x, y, halfWidth, false);
}

void Board::AdvanceBeams()
{
    if (beams.empty())
        return;
    // Beams appended by the removals below are visited in this same pass;
    // appending to the list keeps the walk valid.
    std::vector<std::list<Beam>::iterator> gone;
    for (auto it = beams.begin(); it != beams.end(); ++it) {
        const int64_t nx = int64_t(it->x) + it->dx;
        const int64_t ny = int64_t(it->y) + it->dy;
        if (!Inside(*this, nx, ny) || (it->dx == 0 && it->dy == 0)) {
            gone.push_back(it);
            continue;
        }
        it->x = int32_t(nx);
        it->y = int32_t(ny);
        if (balls.columns[nx][ny])
            RemoveBall(int32_t(nx), int32_t(ny), false);
    }
    for (const auto& it : gone)
        beams.erase(it);
    if (beams.empty())
        CheckLevelComplete();
}

void Board::AdvanceWaves()
{
    if (waves.empty())
        return;
    // Waves appended while one steps are visited in this same pass; the list
    // never moves its elements, so a wave's Step runs on the wave itself.
    std::vector<std::list<SpreadWave>::iterator> gone;
    for (auto it = waves.begin(); it != waves.end(); ++it) {
        const uint32_t platesBefore = platesLeft;
        if (it->Step())
            gone.push_back(it);
        if (platesLeft < platesBefore)
            SpawnEffect(0, 0, Board::Resources().removePlatesEffect);
    }
    for (const auto& it : gone)
        waves.erase(it);
    if (waves.empty())
        CheckLevelComplete();
}

} // namespace mz
