// The power-ups that act on an area or at random: the reshuffle sorts the
// colour balls of a square by colour with a short glide, the recolour turns
// a square into the clicked colour, and the random blocks and random bombs
// send a spread wave over randomly chosen balls.
#include "mz/board/board.h"
#include "mz/board/board_rules.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

const char* const kRemoveRandomBlocks = "remove_rb";
const char* const kInsertRandomBombs = "rnd_bombs";

int RandomIn(int low, int high)
{
    return core::Singleton<core::Random>::Instance()->RangeInt(low, high);
}

// The square of half-width hw around (x, y), clamped to the board.
struct Square {
    int64_t i0, i1, j0, j1;
};

Square SquareAround(const Board& board, int64_t x, int64_t y, int64_t hw)
{
    hw = std::clamp<int64_t>(hw, 0, int64_t(std::max(board.balls.width, board.balls.height)));
    return Square{std::max<int64_t>(x - hw, 0), std::min<int64_t>(x + hw, int64_t(board.balls.width) - 1),
                  std::max<int64_t>(y - hw, 0), std::min<int64_t>(y + hw, int64_t(board.balls.height) - 1)};
}

// A ball the reshuffle moves: unlocked, of a colour kind.
bool Shuffled(const core::ptr<Ball>& ball)
{
    return ball && !ball->locked && IsColour(ball->kind);
}

// The "count" option of the power-up's usable level; nothing when the
// player does not own it or it is not charged.
bool PowerupCount(const std::string& name, int32_t& count)
{
    if (!Board::PowerupReady(name))
        return false;
    const uint32_t value = core::Singleton<PowerupSet>::Instance()->Find(name)->GetOption("count").AsUInt32();
    count = int32_t(std::min<uint32_t>(value, INT_MAX));
    return true;
}

// Up to count draws, duplicates allowed, among the cells that qualify.
template <class Qualifies>
void DrawTargets(Board& board, SpreadWave& wave, int32_t count, Qualifies qualifies)
{
    if (count <= 0)
        return;
    std::vector<std::pair<uint32_t, uint32_t>> cells;
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y)
            if (board.cells.columns[x][y].active && board.balls.columns[x][y] && qualifies(x, y))
                cells.emplace_back(x, y);
    if (cells.empty())
        return;
    const size_t draws = std::min<size_t>(size_t(count), cells.size());
    for (size_t n = 0; n < draws; ++n) {
        const auto& [x, y] = cells[size_t(RandomIn(0, int(cells.size()) - 1))];
        wave.targets->columns[x][y] = true;
    }
}

// A wave from a random centre, with its centre effect.
SpreadWave RandomWave(Board& board, const core::ptr<effects::Effect>& effect)
{
    const int x = RandomIn(0, int(board.balls.width) - 1);
    const int y = RandomIn(0, int(board.balls.height) - 1);
    SpreadWave wave(x, y, &board);
    board.SpawnEffect(x, y, effect);
    return wave;
}

} // namespace

void Board::Reshuffle(int32_t x, int32_t y, int32_t halfWidth)
{
    actionDone = false;
    if (!balls.Contains(x, y))
        return;
    const core::ptr<Ball> clicked = balls.columns[x][y];
    if (!clicked || !IsColour(clicked->kind) || halfWidth < 0)
        return;
    const Square square = SquareAround(*this, x, y, halfWidth);
    if (previewMode) {
        for (int64_t j = square.j0; j <= square.j1; ++j)
            for (int64_t i = square.i0; i <= square.i1; ++i)
                if (Shuffled(balls.columns[i][j]))
                    MarkCell(int32_t(i), int32_t(j));
        return;
    }
    // A reshuffle still gliding lands first, so no ball keeps a stale target.
    if (reshuffling)
        FinishReshuffle();
    const BoardResources& res = Resources();
    SpawnEffect(x, y, halfWidth == 3 ? res.reshuffleEffect
                      : halfWidth == 4 ? res.reshuffle2Effect
                      : halfWidth == 5 ? res.reshuffle3Effect
                                       : core::ptr<effects::Effect>());
    // The places in reading order, handed out kind by kind from the lowest.
    std::vector<std::pair<int32_t, int32_t>> places;
    std::map<uint32_t, uint32_t> kinds;
    for (int64_t j = square.j0; j <= square.j1; ++j)
        for (int64_t i = square.i0; i <= square.i1; ++i)
            if (const core::ptr<Ball>& ball = balls.columns[i][j]; Shuffled(ball)) {
                places.emplace_back(int32_t(i), int32_t(j));
                ++kinds[ball->kind];
            }
    reshuffleBalls.clear();
    size_t next = 0;
    for (const auto& entry : kinds)
        for (int64_t j = square.j0; j <= square.j1; ++j)
            for (int64_t i = square.i0; i <= square.i1; ++i) {
                const core::ptr<Ball>& ball = balls.columns[i][j];
                if (!Shuffled(ball) || ball->kind != entry.first)
                    continue;
                ball->targetX = places[next].first;
                ball->targetY = places[next].second;
                ++next;
                reshuffleBalls.push_back(ball);
            }
    actionDone = true;
    reshuffling = true;
    reshuffleStart = rules::Now();
}

void Board::UpdateReshuffle()
{
    if (!reshuffling)
        return;
    const uint32_t d = rules::Now() - reshuffleStart;
    if (d >= reshuffleDuration) {
        FinishReshuffle();
        return;
    }
    fallProgress = float(d) / float(reshuffleDuration);
    for (const core::ptr<Ball>& ball : reshuffleBalls)
        ball->drawOffset = math::Vector2(fallProgress * cellWidth * float(ball->targetX - ball->x),
                                         fallProgress * cellHeight * float(ball->targetY - ball->y));
}

void Board::FinishReshuffle()
{
    // Only balls still standing where they started move; the cells they
    // leave are exactly the places, so each receives one ball. A ball whose
    // place was taken meanwhile (by a ghost or a new ball) goes to a place
    // left over instead, so nothing is overwritten and no ball is lost.
    std::vector<core::ptr<Ball>> moving;
    std::vector<std::pair<int32_t, int32_t>> left;
    for (const core::ptr<Ball>& ball : reshuffleBalls) {
        if (!balls.Contains(ball->x, ball->y) || balls.columns[ball->x][ball->y] != ball)
            continue;
        left.emplace_back(ball->x, ball->y);
        balls.columns[ball->x][ball->y] = core::ptr<Ball>();
        moving.push_back(ball);
    }
    std::vector<core::ptr<Ball>> homeless;
    for (const core::ptr<Ball>& ball : moving) {
        if (balls.Contains(ball->targetX, ball->targetY) && !balls.columns[ball->targetX][ball->targetY])
            balls.columns[ball->targetX][ball->targetY] = ball;
        else
            homeless.push_back(ball);
        ball->SetCell(ball->targetX, ball->targetY);
    }
    for (const core::ptr<Ball>& ball : homeless)
        for (const auto& [x, y] : left)
            if (!balls.columns[x][y]) {
                balls.columns[x][y] = ball;
                ball->SetCell(x, y);
                ball->targetX = x;
                ball->targetY = y;
                break;
            }
    for (const core::ptr<Ball>& ball : moving)
        ball->drawOffset = math::Vector2(0.0f, 0.0f);
    reshuffling = false;
    reshuffleBalls.clear();
}

void Board::Recolor(uint32_t x, uint32_t y, uint32_t halfWidth)
{
    actionDone = false;
    if (!previewMode) {
        const BoardResources& res = Resources();
        SpawnEffect(int32_t(x), int32_t(y), halfWidth == 1 ? res.recolorEffect
                                            : halfWidth == 2 ? res.recolor2Effect
                                            : halfWidth == 3 ? res.recolor3Effect
                                                             : core::ptr<effects::Effect>());
    }
    if (x >= balls.width || y >= balls.height)
        return;
    const core::ptr<Ball> clicked = balls.columns[x][y];
    if (!clicked || !IsColour(clicked->kind))
        return;
    const uint32_t kind = clicked->kind;
    const Square square = SquareAround(*this, x, y, halfWidth);
    for (int64_t i = square.i0; i <= square.i1; ++i)
        for (int64_t j = square.j0; j <= square.j1; ++j) {
            const core::ptr<Ball> old = balls.columns[i][j];
            if (!old || old->kind == kTokenKind)
                continue;
            if (previewMode) {
                MarkCell(int32_t(i), int32_t(j));
                continue;
            }
            actionDone = true;
            const core::ptr<Ball> fresh = generator.CreateBall(kind);
            if (!fresh)
                continue;
            fresh->SetCell(int32_t(i), int32_t(j));
            fresh->targetX = int32_t(i);
            fresh->targetY = int32_t(j);
            SpawnEffect(int32_t(i), int32_t(j), Resources().recolorCellEffect);
            fresh->locked = old->locked;
            balls.columns[i][j] = fresh;
        }
}

void Board::RemoveRandomBlocks(int32_t count)
{
    SpreadWave wave = RandomWave(*this, Resources().removeRandomBlocksEffect);
    wave.removeMode = true;
    wave.targetEffect = Resources().removeRandomBlockEffect;
    DrawTargets(*this, wave, count, [this](uint32_t x, uint32_t y) { return !groupMask.columns[x][y]; });
    waves.push_back(wave);
    if (!preview)
        core::Singleton<PowerupSet>::Instance()->Restart(kRemoveRandomBlocks, rules::Now());
}

void Board::InsertRandomBombs(int32_t count)
{
    SpreadWave wave = RandomWave(*this, Resources().randomBombsEffect);
    // Tokens and ghosts never become bombs.
    DrawTargets(*this, wave, count, [this](uint32_t x, uint32_t y) {
        const uint32_t kind = balls.columns[x][y]->kind;
        return kind != kTokenKind && kind != kGhostKind;
    });
    waves.push_back(wave);
    if (!preview)
        core::Singleton<PowerupSet>::Instance()->Restart(kInsertRandomBombs, rules::Now());
}

// A level that is over takes no more power-ups: its score is final. A
// paused one takes none either; the power-up keeps its charge.
bool Board::TakesPowerups() const
{
    return !preview && !levelOver && !paused;
}

void Board::OnRemoveRandomBlocks()
{
    int32_t count = 0;
    if (TakesPowerups() && PowerupCount(kRemoveRandomBlocks, count))
        RemoveRandomBlocks(count);
}

void Board::OnInsertRandomBombs()
{
    int32_t count = 0;
    if (TakesPowerups() && PowerupCount(kInsertRandomBombs, count))
        InsertRandomBombs(count);
}

} // namespace mz
