// The puzzle board: one record holding a level in play (the balls on a
// grid of cells, the ball supply, the token queue, the running effects,
// beams and waves, the clocks, the score and the time limit) and the
// operations that implement the rules. The playing field and the level
// preview each embed one of 22 by 16 cells; the level view reads its grids
// and flags every frame.
//
// Where the operations live:
//   board.cpp            construction, pause and resume, plates, effects at cells,
//                        the board's own drawing
//   board_resources.cpp  Preload and the shared resources
//   board_level.cpp      SetLevel, Reset and the level map
//   board_click.cpp      click and hover, the group, RemoveBall and RemoveMarked
//   board_gravity.cpp    the fill step's plan and the moves that carry it out
//   board_update.cpp     the frame, the time limit, the win and its bonus, hints
//   board_statistics.cpp the statistics row
//   board_actions.cpp    the special balls' actions, beams and waves
//   spread_wave.cpp      the spread wave's growth
//   board_powerups.cpp   reshuffle and its glide, recolour, random blocks and bombs
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "mz/board/ball.h"
#include "mz/board/ball_generator.h"
#include "mz/board/board_cell.h"
#include "mz/board/board_link.h"
#include "mz/board/board_resources.h"
#include "mz/board/spread_wave.h"
#include "oru/core/functor.h"
#include "oru/core/ptr.h"
#include "oru/effects/effect_list.h"
#include "oru/game/board.h"
#include "oru/math/vector2.h"

class Level;

namespace game {
class Sprite;
}

namespace mz {

class Board {
public:
    // A beam of a row, column or diagonal removal: it moves one cell per
    // fall step and removes the ball it reaches.
    struct Beam {
        int32_t x = 0;
        int32_t y = 0;
        int32_t dx = 0;
        int32_t dy = 0;
    };

    // A preview board (the level preview beside a live game) registers no
    // commands and never touches the player's power-ups or the data
    // context; only the playing board does.
    Board(uint32_t width, uint32_t height, bool preview = false);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Loads the resources every board shares, once per process.
    static void Preload();
    // Whether Preload has loaded them in this process.
    static bool Preloaded();
    // The shared resources (empty ones before Preload).
    static const BoardResources& Resources();

    // Level set-up.
    void SetLevel(const core::ptr<Level>& level);
    void Reset();

    // One frame: effects, power-up filling, play clock, fall steps.
    void Update();
    void CheckLevelComplete();
    // The level's score with all of its time bonus: known at the win,
    // reached by the score once the count-down has paid the bonus out.
    uint32_t FinalScore() const;
    void ShowPlateHints(bool strong);
    void LightwaveStep();
    void PlayRandomAnimation();
    // One frame of the reshuffle animation, instead of the fall step.
    void UpdateReshuffle();
    // Ends the reshuffle: its balls land in their places.
    void FinishReshuffle();

    // The player's hand, with board-local points. A click on a paused
    // board does nothing.
    void Click(const math::Vector2& point);
    void MouseMove(const math::Vector2& point);
    void UpdateHover();
    bool ProcessPointer(const math::Vector2& point, bool hover);
    void FloodFill(uint32_t x, uint32_t y);
    void FloodFillStep(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    void MarkCell(int32_t x, int32_t y);
    void RemoveBall(int32_t x, int32_t y, bool silent);
    void RemoveMarked();

    // Gravity and spawning.
    void FillStep();
    bool TryMove(int32_t x, int32_t y, int32_t dx, int32_t dy);
    bool CanBeFedFromAbove(int32_t x, int32_t y);
    void MoveBallToTarget(int32_t x, int32_t y);
    void MoveBallsToTargets();
    // A generator ball into every empty, active, unreserved cell below the
    // top row.
    void FillAll();

    // Pauses and resumes play time, power-up filling and the balls'
    // sprite effects.
    void Pause();
    void Resume();
    // The next fill step spawns at the emitters; nothing while paused.
    void ForceSpawn();
    // Every active cell loses its plates; the next check wins the level.
    void ClearAllPlates();
    // Share of the active non-emitter cells that carry plates; 0 without
    // such cells.
    float GetPlatedFraction() const;
    // The oldest ball to announce, taken off the list; empty when none.
    core::ptr<Ball> PopAnnouncedBall();
    // True when no active cell has a plate left.
    bool AllPlatesCleared() const;

    // A clone of the template at the centre of the cell, started in the
    // board's own effect list; nothing while effects are disabled or for
    // an empty template.
    void SpawnEffect(int32_t x, int32_t y, const core::ptr<effects::Effect>& effect);
    void SpawnTextEffect(int32_t x, int32_t y, const core::ptr<effects::Effect>& effect, const std::string& text);

    // Special-ball actions.
    // Lets the ball act (Act, or OnRemove for a removal) unless it acted
    // already: a ball acts at most once. The preview only marks and counts
    // for nothing.
    void LetBallAct(const core::ptr<Ball>& ball, bool removal);
    // Raises the cell's plate by one, at most to BoardCell::kMaxPlate; a
    // plate that rose counts in platesLeft and platesTotal.
    void AddPlate(int32_t x, int32_t y);
    void PlaceBall(int32_t x, int32_t y, const core::ptr<Ball>& ball);
    void PlaceBall(int32_t x, int32_t y, char c);
    void AddTime(int32_t x, int32_t y);
    void RemoveColor(int32_t x, int32_t y);
    void RemoveColor(int32_t x, int32_t y, uint32_t kind);
    void RemoveCross(int32_t x, int32_t y);
    void RemoveDiagonalCross(int32_t x, int32_t y);
    void RemoveDiagonalLeft(int32_t x, int32_t y);
    void RemoveDiagonalRight(int32_t x, int32_t y);
    void RemoveBlock(int32_t x, int32_t y, int32_t halfWidth, bool restartChain);
    void RemoveCol(int32_t x, int32_t y, uint32_t halfWidth);
    void RemoveRow(int32_t x, int32_t y, uint32_t halfWidth);
    void AdvanceBeams();
    void AdvanceWaves();

    // Power-up actions.
    // Whether the player owns the power-up and it is charged; a power-up
    // acts only then.
    static bool PowerupReady(const std::string& name);
    void Reshuffle(int32_t x, int32_t y, int32_t halfWidth);
    void Recolor(uint32_t x, uint32_t y, uint32_t halfWidth);
    void RemoveRandomBlocks(int32_t count);
    void InsertRandomBombs(int32_t count);
    // The bodies of the commands "remove_random_blocks" and
    // "insert_random_bombs"; they do nothing unless the board takes
    // power-ups.
    void OnRemoveRandomBlocks();
    void OnInsertRandomBombs();

    // One row of the statistics file for the finished level.
    void WriteStatistics();

    // The board's own drawing (the level view draws the board itself):
    // hint sprites, balls with a lock over the locked ones, effects.
    void Draw();

    // The block chain counter, one for the whole program.
    static inline int32_t blockChainCount = 0;

    // Fields, in the order they are built (the destructor releases them in
    // the reverse order). Every field starts at 0, false or empty unless
    // noted.
    game::Board<core::ptr<Ball>> balls;
    uint32_t timeLeft = 0;
    uint32_t score = 0;
    // What each removed ball adds to the score.
    static constexpr uint32_t kPointsPerBall = 10;
    uint32_t timeBonus = 0;
    // The time bonus of a win with the whole time limit left; a win pays
    // the share of it that the time left is of the limit.
    static constexpr uint32_t kFullTimeBonus = 10000;
    uint32_t lastBonusPayment = 0;
    // The share of timeBonus already added to score, and the parts paid.
    uint32_t bonusPaid = 0;
    uint32_t bonusParts = 0;
    core::ptr<Level> level;
    uint32_t elapsed = 0;
    uint32_t startTime = 0;
    uint32_t finishTime = 0;
    // Milliseconds; a level's limit and added time stop at kMaxTimeLimit (24 days).
    uint32_t timeLimit = 0;
    static constexpr uint32_t kMaxTimeLimit = 0x7FFFFFFF;
    // The limit until a level sets its own.
    static constexpr uint32_t kDefaultTimeLimit = 30000;
    // What an added-time ball adds to the limit.
    static constexpr uint32_t kAddedTime = 10000;
    uint32_t pauseStart = 0;
    uint32_t pausedTotal = 0;
    bool paused = false;
    bool levelOver = false;
    bool won = false;
    bool reshuffling = false;
    uint32_t reshuffleStart = 0;
    static constexpr uint32_t kReshuffleDuration = 500;
    uint32_t reshuffleDuration = kReshuffleDuration;
    std::vector<core::ptr<Ball>> reshuffleBalls;
    // The power-up a click applies, named as the power-up it comes from;
    // the number 5 is no mode.
    enum class PowerupMode : int32_t {
        kNone = 0, kRemoveRow = 1, kRemoveCol = 2, kRemoveBlock = 3, kRemoveColor = 4, kRecolor = 6, kReshuffle = 7
    };
    PowerupMode powerupMode = PowerupMode::kNone;
    // The size of one cell in screen units; the playing field sets it.
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    game::Board<BoardCell> cells;
    game::Board<bool> reserved;
    BallGenerator generator;
    // Milliseconds between fall steps.
    static constexpr uint32_t kFallStepPeriod = 50;
    uint32_t fallStepPeriod = kFallStepPeriod;
    uint32_t lastFallStep = 0;
    // The emitters spawn at every this many fill steps.
    static constexpr uint32_t kSpawnPeriod = 2;
    uint32_t spawnPeriod = kSpawnPeriod;
    uint32_t spawnCounter = 0;
    // Lifetime of a ghost ("fall_delay").
    uint32_t fallDelay = 0;
    uint32_t bonusAnimationLength = 0;
    uint32_t bonusEmissionsCount = 0;
    game::Board<bool> groupMask;
    uint32_t groupCount = 0;
    uint32_t groupLockedCount = 0;
    uint32_t minGroupSize = 0;
    // The smallest group a click removes, set at every level start.
    static constexpr uint32_t kMinGroupSize = 3;
    float fallProgress = 0.0f;
    bool previewMode = false;
    uint32_t platesTotal = 0;
    uint32_t platesLeft = 0;
    uint32_t tokensTotal = 0;
    // Each token count of a level is cut to this: a 22 by 16 board holds a few hundred at most.
    static constexpr uint32_t kMaxTokens = 1000;
    uint32_t tokens5Count = 0;
    uint32_t tokens10Count = 0;
    std::deque<uint32_t> tokenQueue;
    uint32_t collectedValue = 0;
    effects::EffectList effects;
    std::list<Beam> beams;
    std::list<SpreadWave> waves;
    bool plateHintsShown = false;
    bool strongPlateHints = false;
    game::Board<core::ptr<game::Sprite>> hintSprites;
    uint32_t droppedCount = 0;
    game::Board<bool> moved;
    bool actionDone = false;
    uint32_t lastRandomAnimation = 0;
    uint32_t randomAnimationsPeriod = 0;
    uint32_t lastClickTime = 0;
    bool lightwaveActive = false;
    uint32_t lightwaveIndex = 0;
    uint32_t lastLightwaveStart = 0;
    uint32_t lightwavePeriod = 0;
    uint32_t lightwaveStepTime = 0;
    uint32_t lastLightwaveStep = 0;
    // Idle time after the last click before a light wave ("lightwave_threshold").
    uint32_t lightwaveThreshold = 0;
    std::list<core::ptr<Ball>> announced;
    bool ballsFalling = false;
    // Score gains of one click that earn the wow effects.
    uint32_t wow1 = 0;
    uint32_t wow2 = 0;
    uint32_t wow3 = 0;
    core::ptr<Ball> hoveredBall;
    // Set by the level preview: no effects are started.
    bool effectsDisabled = false;
    // The statistics row of this level end is written; Reset clears it.
    bool statisticsWritten = false;

    // A preview board: no commands, no power-ups, no data context.
    const bool preview;
    // Cleared when the board dies; shared with the balls and commands that
    // act on it.
    core::ptr<BoardLink> link;

private:
    // A playing board whose level runs and is not paused.
    bool TakesPowerups() const;
    void RegisterCommands();
    void UnregisterCommands();

    // "remove_random_blocks" and "insert_random_bombs".
    std::array<core::ptr<core::Functor>, 2> commands;
};

// Fills every cell of the grid from the area, emitter and plate parts of a
// level map text.
void ParseCellLayout(game::Board<BoardCell>& cells, const std::string& map);

} // namespace mz
