/*
 * Builds and tears down the board and holds its pause handling, plate queries, cell-centred
 * effects and drawing. The link points back at the board while it lives; the two commands are
 * bound through it and registered only for a playing board, and the destructor clears the link
 * before unregistering them. Pause and Resume sum the paused time in pausedTotal and pass the
 * pause on to the power-ups and to every ball's sprite effects.
 */
#include "mz/board/board.h"
#include "mz/board/board_rules.h"

#include <string>

#include "oru/core/clock.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/game/sprite.h"
#include "oru/render/render.h"
#include "settings/config.h"
#include "settings/level.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

// Paired by position with the two handlers bound in RegisterCommands.
const char* const kCommandNames[] = {"remove_random_blocks", "insert_random_bombs"};

uint32_t ConfigValue(const char* key)
{
    return core::Singleton<Config>::Instance()->Get(key).AsUInt32();
}

} // namespace

Board::Board(uint32_t width, uint32_t height, bool preview)
    : balls(width, height),
      cells(width, height),
      reserved(width, height),
      groupMask(width, height),
      hintSprites(width, height),
      moved(width, height),
      preview(preview),
      link(new BoardLink())
{
    link->object = this;
    core::Singleton<core::Log>::Instance()->Print("Board CREATE");
    // The config supplies the ghost lifetime, the idle threshold before a light wave and the three
    // wow levels; the other fields get their declared defaults.
    effectsDisabled = false;
    fallStepPeriod = kFallStepPeriod;
    spawnPeriod = kSpawnPeriod;
    spawnCounter = 0;
    fallDelay = ConfigValue("fall_delay");
    lastRandomAnimation = 0;
    randomAnimationsPeriod = 0;
    lightwavePeriod = 0;
    lastClickTime = 0;
    lightwaveThreshold = ConfigValue("lightwave_threshold");
    reshuffleDuration = kReshuffleDuration;
    reshuffling = false;
    powerupMode = PowerupMode::kNone;
    if (!preview)
        RegisterCommands();
    wow1 = ConfigValue("wow1");
    wow2 = ConfigValue("wow2");
    wow3 = ConfigValue("wow3");
    Preload();
}

Board::~Board()
{
    core::Singleton<core::Log>::Instance()->Print("Board DELETE");
    // Balls, waves and commands that outlive the board find it gone.
    link->object = nullptr;
    UnregisterCommands();
    // The remaining fields go in the reverse order of their declaration.
}

void Board::RegisterCommands()
{
    // A command registered earlier under the same name, for example by
    // another board, is replaced and released.
    // Bound through the link: once the board is gone they do nothing.
    commands = core::GuardedFunctors<Board>(link, {&Board::OnRemoveRandomBlocks, &Board::OnInsertRandomBombs});
    core::RegisterCommands(kCommandNames, commands);
}

void Board::UnregisterCommands()
{
    // Only the board's own entries are emptied: a board built later owns
    // the names now.
    core::UnregisterCommands(kCommandNames, commands);
}

void Board::Pause()
{
    // A second Pause returns here, so pauseStart keeps the first pause's time.
    if (paused)
        return;
    const uint32_t now = rules::Now();
    paused = true;
    pauseStart = now;
    if (!preview)
        core::Singleton<PowerupSet>::Instance()->PauseAll(now);
    for (uint32_t x = 0; x < balls.width; ++x)
        for (uint32_t y = 0; y < balls.height; ++y)
            if (balls.columns[x][y])
                balls.columns[x][y]->SetPaused(true);
}

void Board::Resume()
{
    if (!paused)
        return;
    const uint32_t now = rules::Now();
    paused = false;
    // Example: paused at 5000 ms and resumed at 8000 ms adds 3000 to pausedTotal.
    pausedTotal += now - pauseStart;
    if (!preview) {
        PowerupSet* powerups = core::Singleton<PowerupSet>::Instance();
        powerups->Reload();
        powerups->ResumeAll(now);
    }
    // The balls of a won level stay still.
    if (won)
        return;
    // A won board has resumed its power-ups above, but its balls keep their sprite effects
    // disabled.
    for (uint32_t x = 0; x < balls.width; ++x)
        for (uint32_t y = 0; y < balls.height; ++y)
            if (balls.columns[x][y])
                balls.columns[x][y]->SetPaused(false);
}

void Board::ForceSpawn()
{
    // The player's call for balls; a paused board fills on its own pace.
    if (paused)
        return;
    // Setting the counter to the full period makes the next fill step the one at which the
    // emitters spawn.
    spawnCounter = spawnPeriod;
}

bool Board::AllPlatesCleared() const
{
    for (uint32_t x = 0; x < cells.width; ++x)
        for (uint32_t y = 0; y < cells.height; ++y)
            if (cells.columns[x][y].active && cells.columns[x][y].plate != 0)
                return false;
    return true;
}

void Board::ClearAllPlates()
{
    for (uint32_t x = 0; x < cells.width; ++x)
        for (uint32_t y = 0; y < cells.height; ++y)
            if (cells.columns[x][y].active)
                cells.columns[x][y].plate = 0;
    // Counts every token as collected along with the cleared plates.
    collectedValue = tokensTotal;
}

float Board::GetPlatedFraction() const
{
    uint32_t counted = 0;
    uint32_t plated = 0;
    for (uint32_t x = 0; x < cells.width; ++x) {
        for (uint32_t y = 0; y < cells.height; ++y) {
            const BoardCell& cell = cells.columns[x][y];
            // Emitters and inactive cells count neither way; 10 counted cells with 4 plated give
            // 0.4.
            if (!cell.active || cell.emitter)
                continue;
            ++counted;
            if (cell.plate != 0)
                ++plated;
        }
    }
    if (counted == 0)
        return 0.0f;
    return static_cast<float>(plated) / static_cast<float>(counted);
}

core::ptr<Ball> Board::PopAnnouncedBall()
{
    // The front entry of the list is handed out and removed.
    if (announced.empty())
        return core::ptr<Ball>();
    core::ptr<Ball> first = announced.front();
    announced.pop_front();
    return first;
}

void Board::SpawnEffect(int32_t x, int32_t y, const core::ptr<effects::Effect>& effect)
{
    if (effectsDisabled || !effect)
        return;
    core::ptr<effects::Effect> clone(effect->Clone());
    // Example: with cellWidth 40, cellHeight 30 and cell (3, 2) the effect sits at (140, 75).
    clone->SetPosition(math::Vector2(cellWidth * static_cast<float>(x) + cellWidth * 0.5f,
                                     cellHeight * static_cast<float>(y) + cellHeight * 0.5f));
    effects.AddEffect(clone);
}

void Board::SpawnTextEffect(int32_t x, int32_t y, const core::ptr<effects::Effect>& effect,
                            const std::string& text)
{
    if (effectsDisabled || !effect)
        return;
    // Same placement, with a clone that shows the given text.
    core::ptr<effects::Effect> clone(effect->CloneWithText(text));
    clone->SetPosition(math::Vector2(cellWidth * static_cast<float>(x) + cellWidth * 0.5f,
                                     cellHeight * static_cast<float>(y) + cellHeight * 0.5f));
    effects.AddEffect(clone);
}

void Board::Draw()
{
    // Without a render implementation the balls still draw but the lock tiles are left out.
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    const uint32_t now = rules::Now();
    // Hint sprites advance only while shown, and are drawn under the balls.
    if (plateHintsShown) {
        for (uint32_t x = 0; x < hintSprites.width; ++x) {
            for (uint32_t y = 0; y < hintSprites.height; ++y) {
                const core::ptr<game::Sprite>& hint = hintSprites.columns[x][y];
                if (hint) {
                    hint->Update(now);
                    hint->Draw();
                }
            }
        }
    }
    for (uint32_t x = 0; x < balls.width; ++x) {
        for (uint32_t y = 0; y < balls.height; ++y) {
            const core::ptr<Ball>& ball = balls.columns[x][y];
            if (!ball)
                continue;
            // Balls advance their sprites here, during drawing, to rules::Now.
            ball->Update(now);
            ball->Draw();
            if (ball->locked && renderer != nullptr) {
                // The lock is shifted by the ball's drawOffset, so it slides with a moving ball;
                // its cell is the loop's cell, not the ball's own x and y.
                const float left = cellWidth * static_cast<float>(x) + ball->drawOffset.x;
                const float top = cellHeight * static_cast<float>(y) + ball->drawOffset.y;
                renderer->DrawTile(math::Rect(left, top, left + cellWidth, top + cellHeight),
                                   Resources().lockTile);
            }
        }
    }
    // Effects are drawn last, over the balls and locks.
    effects.Draw();
}

} // namespace mz
