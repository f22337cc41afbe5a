// The player's hand on the board: the click and the hover share one decision
// routine, which collects a token, marks the group of balls of one kind, lets
// a special ball act or applies the selected power-up; the click then removes
// what is marked and shows the score feedback.
#include "mz/board/board.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "mz/board/ball_kinds.h"
#include "mz/board/board_rules.h"
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/effect_layer.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

using rules::Now;
using Mode = Board::PowerupMode;

// The prototype under the key of a keyed collection; empty when absent.
template <class Map>
core::ptr<effects::Effect> EffectAt(const Map& map, int32_t key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : core::ptr<effects::Effect>();
}

// The power-up mode of the selected name; none for a name of no mode,
// which leaves the mode as it was.
std::optional<Mode> ModeOf(const std::string& name)
{
    static const struct {
        const char* name;
        Mode mode;
    } kModes[] = {{"", Mode::kNone},
                  {"remove_row", Mode::kRemoveRow},
                  {"remove_col", Mode::kRemoveCol},
                  {"remove_block", Mode::kRemoveBlock},
                  {"remove_color", Mode::kRemoveColor},
                  {"recolor", Mode::kRecolor},
                  {"reshuffle", Mode::kReshuffle}};
    for (const auto& entry : kModes)
        if (name == entry.name)
            return entry.mode;
    return std::nullopt;
}

// Recolour and reshuffle act on a square around the cell: they mark no
// group and leave the pointer's highlight.
bool ActsOnSquare(Mode mode)
{
    return mode == Mode::kRecolor || mode == Mode::kReshuffle;
}

// The cell a coordinate falls in, the coordinate clamped first so that a far
// or broken pointer position never becomes an out-of-range integer.
int CellOf(float position, float size, int count)
{
    float cell = std::floor(position / size);
    if (!(cell >= -2.0f))
        cell = -2.0f;
    if (cell > float(count) + 1.0f)
        cell = float(count) + 1.0f;
    return int(cell);
}

// The cell of the stored pointer position; false (and cell (0, 0)) while
// the cells have no size, so that no cell is hit then.
bool PointerCell(const Board& board, int& cx, int& cy)
{
    cx = cy = 0;
    if (!(board.cellWidth > 0.0f) || !(board.cellHeight > 0.0f))
        return false;
    cx = CellOf(board.pointerX, board.cellWidth, int(board.balls.width));
    cy = CellOf(board.pointerY, board.cellHeight, int(board.balls.height));
    return true;
}

// The "halfwidth" option of the power-up's usable level; 0 when absent.
uint32_t PowerupHalfWidth(const std::string& name)
{
    const core::ptr<Powerup> powerup = core::Singleton<PowerupSet>::Instance()->Find(name);
    return powerup ? powerup->GetOption("halfwidth").AsUInt32() : 0;
}

// The power-up is used up: it fills again and is no longer selected.
void ConsumePowerup(Board& board, const std::string& name)
{
    board.powerupMode = Mode::kNone;
    PowerupSet* powerups = core::Singleton<PowerupSet>::Instance();
    powerups->Restart(name, Now());
    powerups->Select("");
    core::Singleton<effects::EffectLayer>::Instance()->StopMouseEffect();
}

// The power-up mode the pointer acts in. A power-up the player does not
// own, or that is not charged, does nothing: the pointer acts as without one.
Mode ActiveMode(Board& board, const std::string& selected)
{
    if (const std::optional<Mode> mode = ModeOf(selected))
        board.powerupMode = *mode;
    return board.powerupMode == Mode::kNone || Board::PowerupReady(selected) ? board.powerupMode : Mode::kNone;
}

// How far before and after the pointer's cell a ball is looked for: a
// falling or sliding ball is drawn up to a cell away from its own.
constexpr int kCellsBefore = 2;
constexpr int kCellsAfter = 1;

// The ball under the point, looked for in the cells around the pointer's
// cell, with its cell; null when none or while the cells have no size.
core::ptr<Ball> BallAt(const Board& board, const math::Vector2& point, int& x, int& y)
{
    int cx = 0, cy = 0;
    if (!PointerCell(board, cx, cy))
        return core::ptr<Ball>();
    const int x0 = std::max(cx - kCellsBefore, 0), x1 = std::min(cx + kCellsAfter, int(board.balls.width) - 1);
    const int y0 = std::max(cy - kCellsBefore, 0), y1 = std::min(cy + kCellsAfter, int(board.balls.height) - 1);
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j) {
            const core::ptr<Ball>& ball = board.balls.columns[i][j];
            if (ball && ball->Contains(point)) {
                x = i;
                y = j;
                return ball;
            }
        }
    return core::ptr<Ball>();
}

// Marks the hit ball's group and lets the ball act (the preview only
// marks); true when the group is large enough to go. Hovering moves the
// pointer's highlight to the ball.
bool MarkGroup(Board& board, const core::ptr<Ball>& hit, int x, int y, bool hover)
{
    bool valid = false;
    rules::ClearMarks(board);
    if (!hit->locked) {
        board.FloodFill(unsigned(x), unsigned(y));
        board.LetBallAct(hit, false);
        valid = board.groupCount >= board.minGroupSize && board.groupCount != board.groupLockedCount;
    }
    if (!hover && valid && IsColour(hit->kind))
        board.SpawnEffect(0, 0, EffectAt(Board::Resources().groupRemoveEffects, int32_t(hit->kind) - 1));
    if (hover) {
        if (board.hoveredBall && board.hoveredBall != hit)
            board.hoveredBall->SetMouseOver(false);
        hit->SetMouseOver(true);
        board.hoveredBall = hit;
    }
    return valid;
}

// The selected power-up (a mode of ModeOf other than none) at the hit
// cell; a click uses it up once it did something, the line and block
// removals always. True when there are marked balls to remove.
bool UsePowerup(Board& board, Mode mode, const std::string& selected, int x, int y, bool hover)
{
    switch (mode) {
    case Mode::kRemoveRow:
    case Mode::kRemoveCol:
    case Mode::kRemoveBlock: {
        const unsigned hw = PowerupHalfWidth(selected);
        if (mode == Mode::kRemoveRow)
            board.RemoveRow(x, y, hw);
        else if (mode == Mode::kRemoveCol)
            board.RemoveCol(x, y, hw);
        else
            board.RemoveBlock(x, y, int(hw), true);
        if (!hover)
            ConsumePowerup(board, selected);
        return true;
    }
    case Mode::kRemoveColor:
        board.RemoveColor(x, y);
        if (!hover && board.actionDone)
            ConsumePowerup(board, selected);
        return true;
    case Mode::kRecolor:
    case Mode::kReshuffle: {
        const unsigned hw = PowerupHalfWidth(selected);
        if (mode == Mode::kRecolor)
            board.Recolor(unsigned(x), unsigned(y), hw);
        else
            board.Reshuffle(x, y, int(hw));
        if (hover)
            return true;
        if (!board.actionDone)
            board.SpawnEffect(0, 0, Board::Resources().noResultEffect);
        else
            ConsumePowerup(board, selected);
        return false;
    }
    case Mode::kNone:
        break;
    }
    return false;
}

} // namespace

namespace rules {

uint32_t Now()
{
    return core::GameTime();
}

void ClearMarks(Board& board)
{
    board.groupMask.Fill(false);
    board.groupCount = 0;
    board.groupLockedCount = 0;
}

void CollectToken(Board& board, int32_t x, int32_t y, const Token& token)
{
    const BoardResources& res = Board::Resources();
    const core::ptr<effects::Effect>& effect = token.value == Token::kSmallValue    ? res.removeTokenEffect
                                               : token.value == Token::kMiddleValue ? res.removeToken5Effect
                                               : token.value == Token::kLargeValue  ? res.removeToken10Effect
                                                                                    : core::ptr<effects::Effect>();
    board.SpawnEffect(x, y, effect);
    board.collectedValue += uint32_t(token.value);
}

} // namespace rules

void Board::Click(const math::Vector2& point)
{
    // A paused board is held: the pause is no time to play.
    if (paused)
        return;
    // The click is hit-tested at its own point, also without a motion first.
    pointerX = point.x;
    pointerY = point.y;
    const uint32_t oldMinGroupSize = minGroupSize, oldPlatesLeft = platesLeft, oldScore = score;
    int cx = 0, cy = 0;
    PointerCell(*this, cx, cy);
    if (ProcessPointer(point, false))
        RemoveMarked();
    CheckLevelComplete();
    minGroupSize = oldMinGroupSize;
    lastClickTime = Now();
    if (platesLeft < oldPlatesLeft)
        SpawnEffect(0, 0, Board::Resources().removePlatesEffect);
    const uint32_t gain = score - oldScore;
    if (gain >= wow3)
        SpawnEffect(cx, cy, Board::Resources().wow3Effect);
    else if (gain >= wow2)
        SpawnEffect(cx, cy, Board::Resources().wow2Effect);
    else if (gain >= wow1)
        SpawnEffect(cx, cy, Board::Resources().wow1Effect);
    if (gain != 0)
        SpawnTextEffect(cx, cy, Board::Resources().scoreTextEffect, core::IntToString(int32_t(gain)));
}

void Board::MouseMove(const math::Vector2& point)
{
    pointerX = point.x;
    pointerY = point.y;
    UpdateHover();
}

void Board::UpdateHover()
{
    const uint32_t oldMinGroupSize = minGroupSize;
    previewMode = true;
    ProcessPointer(math::Vector2(pointerX, pointerY), true);
    const bool shown = groupCount >= minGroupSize;
    for (unsigned x = 0; x < balls.width; ++x)
        for (unsigned y = 0; y < balls.height; ++y)
            if (const core::ptr<Ball>& ball = balls.columns[x][y])
                ball->SetOver(shown && groupMask.columns[x][y]);
    rules::ClearMarks(*this);
    minGroupSize = oldMinGroupSize;
    previewMode = false;
}

bool Board::ProcessPointer(const math::Vector2& point, bool hover)
{
    const std::string selected = core::Singleton<PowerupSet>::Instance()->GetSelected();
    const Mode mode = ActiveMode(*this, selected);
    actionDone = false;
    int x = 0, y = 0;
    const core::ptr<Ball> hit = BallAt(*this, point, x, y);
    if (!hit) {
        if (hoveredBall)
            hoveredBall->SetMouseOver(false);
        return false;
    }
    // The type decides, not the kind number: a plain clone of a token keeps its kind.
    if (const Token* token = dynamic_cast<const Token*>(hit.get())) {
        if (!previewMode) {
            actionDone = true;
            rules::CollectToken(*this, x, y, *token);
            balls.Set(x, y, core::ptr<Ball>());
        }
        return false;
    }
    const bool valid = !ActsOnSquare(mode) && MarkGroup(*this, hit, x, y, hover);
    if (mode != Mode::kNone)
        return UsePowerup(*this, mode, selected, x, y, hover);
    if (hover || valid)
        return valid;
    if (!actionDone)
        SpawnEffect(0, 0, Board::Resources().noResultEffect);
    return false;
}

void Board::FloodFill(uint32_t x, uint32_t y)
{
    const int ix = int(x), iy = int(y);
    if (x + 1 < balls.width)
        FloodFillStep(ix, iy, ix + 1, iy);
    if (x > 0)
        FloodFillStep(ix, iy, ix - 1, iy);
    if (y + 1 < balls.height)
        FloodFillStep(ix, iy, ix, iy + 1);
    if (y > 0)
        FloodFillStep(ix, iy, ix, iy - 1);
}

void Board::FloodFillStep(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    const core::ptr<Ball>& from = balls.columns[fromX][fromY];
    const core::ptr<Ball>& to = balls.columns[toX][toY];
    if (!from || !to || !BallsMatch(from, to) || groupMask.columns[toX][toY])
        return;
    groupMask.columns[toX][toY] = true;
    ++groupCount;
    if (to->locked)
        ++groupLockedCount;
    FloodFill(unsigned(toX), unsigned(toY));
}

void Board::MarkCell(int32_t x, int32_t y)
{
    bool& flag = groupMask.At(x, y);
    if (!flag) {
        flag = true;
        ++groupCount;
    }
}

void Board::RemoveMarked()
{
    // Passes repeat while one finds a mark, a bounded number of times, so a
    // count that drifted from the marks cannot loop for ever.
    const unsigned maxPasses = balls.width * balls.height;
    for (unsigned pass = 0; pass < maxPasses; ++pass) {
        bool found = false;
        for (int x = 0; x < int(balls.width); ++x)
            for (int y = 0; y < int(balls.height); ++y) {
                if (!groupMask.columns[x][y])
                    continue;
                found = true;
                groupMask.columns[x][y] = false;
                if (groupCount > 0)
                    --groupCount;
                RemoveBall(x, y, false);
            }
        if (!found)
            break;
    }
    groupCount = 0;
}

void Board::RemoveBall(int32_t x, int32_t y, bool silent)
{
    const core::ptr<Ball> ball = balls.At(x, y);
    if (!ball)
        return;
    // A locked ball is only unlocked.
    if (ball->locked) {
        ball->locked = false;
        SpawnEffect(x, y, Board::Resources().unlockEffect);
        return;
    }
    const core::ptr<effects::Effect> removal = EffectAt(Board::Resources().removeBallEffects, int32_t(ball->kind) - 1);
    // A removed ball never acts again, and one that acted already does
    // not act a second time.
    if (!silent)
        LetBallAct(ball, true);
    ball->acted = true;
    // On the ball noted at the start, whatever its action did to the cell.
    if (ball->kind != kTokenKind) {
        core::ptr<Ball> ghost(new Ghost(Now(), fallDelay, math::Vector2(cellWidth, cellHeight)));
        ghost->SetCell(x, y);
        ghost->targetX = x;
        ghost->targetY = y;
        balls.Set(x, y, ghost);
        if (groupMask.columns[x][y]) {
            groupMask.columns[x][y] = false;
            if (groupCount > 0)
                --groupCount;
        }
        BoardCell& cell = cells.columns[x][y];
        if (cell.plate > 0) {
            SpawnEffect(x, y, Board::Resources().removePlateEffects[std::min(cell.plate, BoardCell::kMaxPlate) - 1]);
            --cell.plate;
            if (platesLeft > 0)
                --platesLeft;
        }
        score += kPointsPerBall;
    }
    if (removal)
        SpawnEffect(x, y, removal);
}

} // namespace mz
