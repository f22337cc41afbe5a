// One board frame: effects, power-up filling and the play clock; each fall step period
// a fall step (planned moves, beams and waves, then the next plan), gliding
// balls in between; idle animations; the time-out. The level check decides
// the win and shows plate hints when few plates are left.
#include "mz/board/board.h"

#include <algorithm>

#include "mz/board/board_rules.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/effect_layer.h"
#include "oru/game/sprite.h"
#include "settings/config.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

// Play values for the screens; a preview board publishes nothing.
void Publish(const Board& board, const std::string& name, const Value& value)
{
    if (!board.preview)
        core::Singleton<core::Context>::Instance()->Set(name, value);
}

// The share of the time limit still left; 0 without a limit.
float TimeShareLeft(const Board& board)
{
    if (board.timeLimit == 0 || board.elapsed >= board.timeLimit)
        return 0.0f;
    return 1.0f - float(board.elapsed) / float(board.timeLimit);
}

// Where the next part of the bonus rises: the win panel comes down over the
// board as the bonus is paid, so the parts rise in the panel's free column
// right of its figures and of the longest centred line, between the lines
// of text above and the panel's bottom (the panel stands at 180, 130 to 620,
// 450 once shown; a part is at most five digits of 15 px, drawn from 5 px
// below its point, and rises 36 px). Down that column from the height of
// the time left at the win, spread as the time drains, never closer than a
// line of text to the one before while there is room for it.
math::Vector2 BonusTextPosition(const Board& board)
{
    constexpr float kColumn = 568.0f, kTop = 290.0f, kBottom = 400.0f, kLine = 40.0f;
    const uint32_t parts = std::max(board.bonusEmissionsCount, 1u);
    const float share = TimeShareLeft(board);
    float step = std::max(kLine, (kBottom - kTop) * share / float(parts));
    if (parts > 1)
        step = std::min(step, (kBottom - kTop) / float(parts - 1));
    const float first = std::min(kBottom - (kBottom - kTop) * share, kBottom - step * float(parts - 1));
    return math::Vector2(kColumn, first + step * float(std::min(board.bonusParts, parts - 1)));
}

// One part of the bonus, shown as a rising text.
void PayBonus(Board& board, uint32_t part)
{
    if (!board.preview && !board.effectsDisabled && Board::Resources().bonusScoreTextEffect) {
        core::ptr<effects::Effect> text(Board::Resources().bonusScoreTextEffect->CloneWithText(core::IntToString(int32_t(part))));
        text->SetPosition(BonusTextPosition(board));
        core::Singleton<effects::EffectLayer>::Instance()->AddEffect(text);
    }
    board.score += part;
    board.bonusPaid += part;
    ++board.bonusParts;
}

// Each fall step period: the planned moves, beams and waves, then the next plan.
void FallStep(Board& board, uint32_t now)
{
    board.droppedCount = 0;
    board.moved.Fill(false);
    board.lastFallStep = now;
    board.MoveBallsToTargets();
    board.AdvanceBeams();
    board.AdvanceWaves();
    // While a beam or a wave runs, nothing falls and nothing is spawned.
    if (board.beams.empty() && board.waves.empty()) {
        for (unsigned x = 0; x < board.balls.width; ++x)
            for (unsigned y = 0; y < board.balls.height; ++y) {
                core::ptr<Ball>& ball = board.balls.columns[x][y];
                if (ball && !ball->IsAlive(now))
                    ball = core::ptr<Ball>();
            }
        board.FillStep();
    }
    for (unsigned x = 0; x < board.balls.width; ++x)
        for (unsigned y = 0; y < board.balls.height; ++y)
            if (const core::ptr<Ball>& ball = board.balls.columns[x][y])
                ball->drawOffset = math::Vector2(0.0f, 0.0f);
    if (!board.levelOver)
        board.UpdateHover();
    if (board.droppedCount != 0)
        board.SpawnEffect(0, 0, Board::Resources().ballDropEffect);
}

// Between fall steps each moving ball glides from its cell to its target.
void GlideFrame(Board& board, uint32_t now)
{
    board.ballsFalling = false;
    board.fallProgress = board.fallStepPeriod == 0 ? 1.0f : float(now - board.lastFallStep) / float(board.fallStepPeriod);
    for (unsigned x = 0; x < board.balls.width; ++x)
        for (unsigned y = 0; y < board.balls.height; ++y) {
            const core::ptr<Ball>& ball = board.balls.columns[x][y];
            if (!ball)
                continue;
            ball->drawOffset = math::Vector2(board.fallProgress * board.cellWidth * float(ball->targetX - ball->x),
                                             board.fallProgress * board.cellHeight * float(ball->targetY - ball->y));
            if (ball->targetY != ball->y)
                board.ballsFalling = true;
        }
}

// After the level: the time bonus paid in parts while the time bar drains.
// The last part takes what the others left (the remainder of the division,
// parts a slow frame skipped), so the score ends at the final score.
void BonusCountDown(Board& board, uint32_t now)
{
    // Only a win pays; a time limit of 0 leaves nothing to pay, and a
    // count-down of length 0 was paid in full at the win.
    float v = -1.0f;
    if (board.won && board.timeLimit != 0 && board.bonusAnimationLength != 0) {
        const uint32_t remaining = board.elapsed < board.timeLimit ? board.timeLimit - board.elapsed : 0;
        const double run = double(now - board.finishTime) / double(board.bonusAnimationLength);
        v = float(1.0 - (double(board.elapsed) + double(remaining) * run) / double(board.timeLimit));
    }
    if (v < 0.0f)
        v = 0.0f;
    const uint32_t unpaid = board.timeBonus - board.bonusPaid;
    const uint32_t emissions = board.bonusEmissionsCount == 0 ? 1 : board.bonusEmissionsCount;
    const bool over = now - board.finishTime >= board.bonusAnimationLength;
    // At most one part per frame.
    if (board.won && unpaid != 0 && (over || now - board.lastBonusPayment > board.bonusAnimationLength / emissions)) {
        const bool last = over || board.bonusParts + 1 >= emissions;
        const uint32_t part = last ? unpaid : std::min(unpaid, board.timeBonus / emissions);
        if (part != 0) {
            PayBonus(board, part);
            board.lastBonusPayment = now;
        }
    }
    Publish(board, "game_time_progress", Value(v));
}

} // namespace

void Board::Update()
{
    effects.Update();
    const uint32_t now = rules::Now();
    if (!paused) {
        if (!preview)
            core::Singleton<PowerupSet>::Instance()->UpdateAll(now);
        if (levelOver) {
            BonusCountDown(*this, now);
        } else {
            const uint32_t d = now - startTime;
            elapsed = d > pausedTotal ? d - pausedTotal : 0;
            Publish(*this, "game_time", Value(elapsed));
            Publish(*this, "game_time_progress", Value(TimeShareLeft(*this)));
        }
    }
    // A paused board still fills and settles.
    if (reshuffling)
        UpdateReshuffle();
    else if (now - lastFallStep > fallStepPeriod)
        FallStep(*this, now);
    else
        GlideFrame(*this, now);
    if (randomAnimationsPeriod != 0 && now - lastRandomAnimation > randomAnimationsPeriod) {
        lastRandomAnimation = now;
        PlayRandomAnimation();
    }
    if (lightwaveStepTime != 0 && !lightwaveActive && now - lastClickTime >= lightwaveThreshold &&
        now - lastLightwaveStart > lightwavePeriod) {
        lastLightwaveStart = now;
        lightwaveActive = true;
        lightwaveIndex = 0;
        lastLightwaveStep = now;
        LightwaveStep();
    }
    if (lightwaveActive && now - lastLightwaveStep >= lightwaveStepTime) {
        ++lightwaveIndex;
        LightwaveStep();
        lastLightwaveStep = now;
        if (lightwaveIndex >= balls.width)
            lightwaveActive = false;
    }
    // Never a wrapped time left once the limit is reached.
    timeLeft = elapsed < timeLimit ? timeLimit - elapsed : 0;
    if (!levelOver && elapsed > timeLimit) {
        levelOver = true;
        won = false;
        // What a special ball or a power-up set going ends with the level:
        // the score at the end is final.
        beams.clear();
        waves.clear();
    }
}

void Board::CheckLevelComplete()
{
    // No second win, no second bonus, no win after a time-out. While a beam
    // or a wave runs the check waits: the last one to end runs it.
    if (levelOver || !beams.empty() || !waves.empty())
        return;
    if (AllPlatesCleared()) {
        levelOver = true;
        won = true;
        finishTime = rules::Now();
        plateHintsShown = false;
        strongPlateHints = false;
        const uint32_t remaining = elapsed < timeLimit ? timeLimit - elapsed : 0;
        timeBonus = timeLimit == 0 ? 0 : uint32_t(double(remaining) * kFullTimeBonus / double(timeLimit));
        lastBonusPayment = 0;
        bonusPaid = 0;
        bonusParts = 0;
        // A count-down of length 0 pays everything at once.
        if (bonusAnimationLength == 0 && timeBonus != 0)
            PayBonus(*this, timeBonus);
        return;
    }
    uint32_t plated = 0;
    for (unsigned x = 0; x < cells.width; ++x)
        for (unsigned y = 0; y < cells.height; ++y) {
            const BoardCell& cell = cells.columns[x][y];
            if (cell.active && cell.plate != 0)
                ++plated;
        }
    Config* config = core::Singleton<Config>::Instance();
    const uint32_t t1 = config->Get("highlight_threshold").AsUInt32();
    const uint32_t t2 = config->Get("highlight2_threshold").AsUInt32();
    if (plated < t1) {
        plateHintsShown = true;
        ShowPlateHints(plated < t2);
    }
}

uint32_t Board::FinalScore() const
{
    return score + (timeBonus - bonusPaid);
}

void Board::ShowPlateHints(bool strong)
{
    for (unsigned y = 0; y < cells.height; ++y)
        for (unsigned x = 0; x < cells.width; ++x) {
            const BoardCell& cell = cells.columns[x][y];
            if (!cell.active)
                continue;
            core::ptr<game::Sprite>& hint = hintSprites.columns[x][y];
            if (cell.plate == 0) {
                hint = core::ptr<game::Sprite>();
                continue;
            }
            if (hint && strong == strongPlateHints)
                continue;
            const core::ptr<game::Sprite>& source = strong ? Resources().highlight2Sprite : Resources().highlightSprite;
            hint = source ? source->Clone() : core::ptr<game::Sprite>();
            if (hint)
                hint->SetPosition(cellWidth * float(x), cellHeight * float(y));
        }
    strongPlateHints = strong;
}

void Board::LightwaveStep()
{
    const int i = int(lightwaveIndex);
    const int w = int(balls.width), h = int(balls.height);
    if (i >= w || i >= h)
        return;
    auto light = [&](int x, int y) {
        const core::ptr<Ball>& ball = balls.columns[x][y];
        if (ball && !ball->over)
            ball->PlayAnimation("lightwave");
    };
    for (int k = 0; i + k < w && i - k >= 0; ++k)
        light(i + k, i - k);
    for (int k = 0; i - k >= 0 && i + k < h; ++k)
        light(i - k, i + k);
}

void Board::PlayRandomAnimation()
{
    core::Random* random = core::Singleton<core::Random>::Instance();
    // A few random cells are tried; on a sparse board the animation may skip a turn.
    constexpr int kAttempts = 11;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int x = random->RangeInt(0, int(balls.width) - 1);
        const int y = random->RangeInt(0, int(balls.height) - 1);
        const core::ptr<Ball>& ball = balls.columns[x][y];
        if (cells.columns[x][y].active && ball && !ball->over) {
            ball->PlayAnimation("random");
            return;
        }
    }
}

} // namespace mz
