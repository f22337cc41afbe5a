/*
 * Checks the ball board's state and helpers: the grids and configured periods it starts with,
 * pause bookkeeping, plate counting, the queue of announced balls, effect spawning, plate and ball
 * placement, and the commands a playing board registers. Each test builds its own board. The
 * resource files and defaults come from the global environment in board_test_support.h. The game
 * clock is set by hand with SetGameTime, so every time the board reads is a value the test chose.
 */
#include "mz/board/board.h"

#include <memory>

#include <gtest/gtest.h>

#include "mz/board/ball_kinds.h"
#include "oru/core/functor_registry.h"
#include "settings/powerup_set.h"
#include "tests/mz/board/board_test_support.h"

namespace {

using board_test::SetGameTime;

// Every ball in these tests is 36 by 36 units.
const math::Vector2 kBoardCell(36.0f, 36.0f);

// An effect that records where it stood when it was started.
class WhereStarted : public effects::Effect {
public:
    // SpawnEffect starts a clone of its template, not the template itself, so only the clones
    // reach OnStart.
    effects::Effect* Clone() const override { return new WhereStarted(); }
    effects::Effect* CloneWithText(const std::string& text) const override
    {
        // Recording the text lets a test see what SpawnTextEffect handed over.
        lastText = text;
        return new WhereStarted();
    }
    void OnStart() override { started.push_back(GetPosition()); }

    // Static, so every clone records into the same lists; a test clears started before relying on
    // it.
    static inline std::vector<math::Vector2> started;
    static inline std::string lastText;
};

// Builds a ball with no sprite. PlaceBall may refuse it (an inactive cell), so the returned ball
// is not always on the board.
core::ptr<mz::Ball> Plain(mz::Board& board, int x, int y, uint32_t kind = 1)
{
    core::ptr<mz::Ball> ball(new mz::Ball(core::ptr<game::Sprite>(), kBoardCell, kind));
    board.PlaceBall(x, y, ball);
    return ball;
}

TEST(Board, ConstructionBuildsTheGridsAndReadsTheConfiguration)
{
    test_support::LogCapture log;
    mz::Board board(22, 16);
    EXPECT_TRUE(log.Contains("Board CREATE"));
    EXPECT_EQ(board.balls.width, 22u);
    EXPECT_EQ(board.cells.height, 16u);
    EXPECT_EQ(board.hintSprites.width, 22u);
    EXPECT_FALSE(board.balls.At(21, 15));
    // Every cell starts active and every ball slot starts empty.
    EXPECT_TRUE(board.cells.At(21, 15).active);
    EXPECT_FALSE(board.reserved.At(3, 3) || board.groupMask.At(3, 3) || board.moved.At(3, 3));
    // fall_delay, lightwave_threshold, wow1 and wow3 match the defaults file that the board data
    // environment writes. The other expected values here are not in that file.
    EXPECT_EQ(board.fallStepPeriod, 50u);
    EXPECT_EQ(board.spawnPeriod, 2u);
    EXPECT_EQ(board.reshuffleDuration, 500u);
    EXPECT_EQ(board.fallDelay, 300u);
    EXPECT_EQ(board.lightwaveThreshold, 8000u);
    EXPECT_EQ(board.wow1, 300u);
    EXPECT_EQ(board.wow3, 1000u);
    EXPECT_EQ(board.score, 0u);
    EXPECT_FALSE(board.paused || board.levelOver || board.won || board.effectsDisabled);
    EXPECT_EQ(board.effects.Count(), 0u);
}

TEST(Board, DestructionIsLoggedAndReleasesOnlyItsOwnShares)
{
    test_support::LogCapture log;
    core::ptr<mz::Ball> kept;
    {
        mz::Board board(22, 16);
        kept = Plain(board, 3, 4);
        Plain(board, 5, 5);
        board.announced.push_back(kept);
        // Three holders: kept, the ball grid, and the announced list.
        EXPECT_EQ(kept.use_count(), 3);
        // Clearing the log here means "Board DELETE" below can only come from the board's
        // destruction.
        log.Clear();
    }
    EXPECT_TRUE(log.Contains("Board DELETE"));
    // Once the board is gone, kept is the only holder left, so the board released both of its
    // shares.
    EXPECT_EQ(kept.use_count(), 1);
}

TEST(Board, PauseTwiceResumeOnceCountsFromTheFirstPause)
{
    mz::Board board(22, 16);
    SetGameTime(10000);
    board.Pause();
    SetGameTime(12000);
    board.Pause();
    // The second Pause is ignored, so the pause still counts from 10000.
    EXPECT_EQ(board.pauseStart, 10000u);
    SetGameTime(15000);
    board.Resume();
    // 15000 − 10000 = 5000. The second Resume below adds nothing because the board is no longer
    // paused.
    EXPECT_EQ(board.pausedTotal, 5000u);
    SetGameTime(17000);
    board.Resume();
    EXPECT_EQ(board.pausedTotal, 5000u);
    EXPECT_FALSE(board.paused);
}

TEST(Board, PauseAndResumeSwitchTheBallsSpriteEffectsButAWonLevelStaysStill)
{
    mz::Board board(22, 16);
    core::ptr<mz::Ball> ball(
        new mz::Ball(board_test::MakeSprite("board_pause", {"default"}), kBoardCell, 2));
    board.PlaceBall(2, 2, ball);
    const auto disabled = [&] { return ball->sprite->GetCurrent()->GetEffectsDisabled(); };
    board.Pause();
    EXPECT_TRUE(disabled());
    board.Resume();
    EXPECT_FALSE(disabled());
    board.Pause();
    // With won set, Resume leaves the ball's sprite effects disabled.
    board.won = true;
    board.Resume();
    EXPECT_TRUE(disabled());
}

TEST(Board, OnlyThePlayingBoardPausesAndResumesThePowerups)
{
    PowerupSet* powerups = core::Singleton<PowerupSet>::Instance();
    powerups->Parse("remove_rb:1");
    const core::ptr<Powerup> powerup = powerups->Find("remove_rb");
    ASSERT_TRUE(powerup);

    // The third argument makes a preview board. Its Pause and Resume leave the powerup alone, even
    // while the playing board holds it paused.
    mz::Board preview(22, 16, true);
    preview.Pause();
    EXPECT_FALSE(powerup->IsPaused());

    mz::Board playing(22, 16);
    playing.Pause();
    EXPECT_TRUE(powerup->IsPaused());
    preview.Resume();
    EXPECT_TRUE(powerup->IsPaused());
    playing.Resume();
    EXPECT_FALSE(powerup->IsPaused());
    powerups->Parse("");
}

TEST(Board, ForceSpawnFillsTheSpawnCounter)
{
    mz::Board board(22, 16);
    board.spawnCounter = 1;
    board.ForceSpawn();
    EXPECT_EQ(board.spawnCounter, board.spawnPeriod);
}

TEST(Board, PlatesClearedFractionAndClearAll)
{
    mz::Board board(4, 4);
    // A board with no plates counts as cleared.
    EXPECT_TRUE(board.AllPlatesCleared());
    // 16 cells: 4 holes, 2 emitters, so 10 counted; plates on 4 of them.
    for (int x = 0; x < 4; ++x)
        board.cells.At(x, 3).active = false;
    board.cells.At(0, 0).emitter = true;
    board.cells.At(1, 0).emitter = true;
    board.cells.At(0, 3).plate = 3;  // a hole: not counted anywhere
    // The only plate is on a hole, and holes are not counted.
    EXPECT_TRUE(board.AllPlatesCleared());
    EXPECT_FLOAT_EQ(board.GetPlatedFraction(), 0.0f);
    for (int x = 0; x < 4; ++x)
        board.cells.At(x, 1).plate = 1 + x % 3;
    EXPECT_FALSE(board.AllPlatesCleared());
    // Four of the ten counted cells are plated, so 4 / 10 = 0.4. The fraction counts plated cells,
    // not plate levels: the levels 1, 2, 3, 1 would give 7 / 10.
    EXPECT_FLOAT_EQ(board.GetPlatedFraction(), 0.4f);

    // A plated emitter still keeps the level going.
    mz::Board emitterOnly(2, 1);
    emitterOnly.cells.At(0, 0).emitter = true;
    emitterOnly.cells.At(0, 0).plate = 1;
    // Emitters are left out of the fraction, but a plate on an emitter still blocks the
    // all-cleared check.
    EXPECT_FALSE(emitterOnly.AllPlatesCleared());

    // ClearAllPlates adds tokensTotal to collectedValue; here 0 + 7 = 7.
    board.tokensTotal = 7;
    board.ClearAllPlates();
    EXPECT_TRUE(board.AllPlatesCleared());
    EXPECT_EQ(board.cells.At(0, 3).plate, 3);  // holes keep theirs
    EXPECT_EQ(board.collectedValue, 7u);
}

TEST(Board, PlatedFractionOfABoardWithoutCountedCellsIsZero)
{
    mz::Board board(2, 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            board.cells.At(x, y).emitter = true;
    // With no counted cells, the fraction is 0 rather than a division by zero.
    EXPECT_EQ(board.GetPlatedFraction(), 0.0f);
}

TEST(Board, PopAnnouncedBallTakesTheOldestFirst)
{
    mz::Board board(22, 16);
    // An empty queue gives a null ball.
    EXPECT_FALSE(board.PopAnnouncedBall());
    core::ptr<mz::Ball> first = Plain(board, 1, 1);
    core::ptr<mz::Ball> second = Plain(board, 2, 2);
    board.announced.push_back(first);
    board.announced.push_back(second);
    // First in, first out: the ball pushed first comes back first.
    EXPECT_EQ(board.PopAnnouncedBall(), first);
    EXPECT_EQ(board.announced.size(), 1u);
    EXPECT_EQ(board.PopAnnouncedBall(), second);
    EXPECT_FALSE(board.PopAnnouncedBall());
}

TEST(Board, SpawnEffectStartsACloneAtTheCellCentre)
{
    mz::Board board(22, 16);
    board.cellWidth = 36.0f;
    board.cellHeight = 37.5f;
    core::ptr<effects::Effect> prototype(new WhereStarted());
    WhereStarted::started.clear();

    board.SpawnEffect(0, 0, prototype);
    board.SpawnTextEffect(2, 1, prototype, "120");
    ASSERT_EQ(WhereStarted::started.size(), 2u);
    // The centre is (x + 0.5) × cellWidth, (y + 0.5) × cellHeight: cell 0,0 gives 18 and 18.75,
    // and cell 2,1 gives 2.5 × 36 = 90 and 1.5 × 37.5 = 56.25.
    EXPECT_FLOAT_EQ(WhereStarted::started[0].x, 18.0f);
    EXPECT_FLOAT_EQ(WhereStarted::started[0].y, 18.75f);
    EXPECT_FLOAT_EQ(WhereStarted::started[1].x, 90.0f);
    EXPECT_FLOAT_EQ(WhereStarted::started[1].y, 56.25f);
    EXPECT_EQ(WhereStarted::lastText, "120");
    EXPECT_EQ(board.effects.Count(), 2u);
    EXPECT_EQ(prototype->GetPosition().x, 0.0f);  // the prototype stays put

    // Nothing for an empty template or while effects are disabled.
    board.SpawnEffect(1, 1, core::ptr<effects::Effect>());
    // While effects are disabled, neither spawn call adds an effect.
    board.effectsDisabled = true;
    board.SpawnEffect(1, 1, prototype);
    board.SpawnTextEffect(1, 1, prototype, "5");
    EXPECT_EQ(board.effects.Count(), 2u);
}

TEST(Board, AddPlateRaisesUpToThreeAndPlaceBallTakesOnlyActiveCells)
{
    mz::Board board(22, 16);
    for (int i = 0; i < 5; ++i)
        board.AddPlate(3, 3);
    // Five calls stop at level 3.
    EXPECT_EQ(board.cells.At(3, 3).plate, 3);
    EXPECT_EQ(board.effects.Count(), 5u);  // the plate effect plays every time

    // A ball placed on an inactive cell is refused and the slot stays empty.
    board.cells.At(4, 4).active = false;
    Plain(board, 4, 4);
    EXPECT_FALSE(board.balls.At(4, 4));
    core::ptr<mz::Ball> placed = Plain(board, 5, 6, 3);
    EXPECT_EQ(board.balls.At(5, 6), placed);
    // Placing a ball marks it placed and sets its target to the cell it took.
    EXPECT_TRUE(placed->placed);
    EXPECT_EQ(placed->targetX, 5);
    EXPECT_EQ(placed->targetY, 6);
    // A null ball is ignored, and the ball already there stays.
    board.PlaceBall(5, 6, core::ptr<mz::Ball>());
    EXPECT_EQ(board.balls.At(5, 6), placed);
}

class BoardCommands : public ::testing::Test {
protected:
    static core::ptr<core::Functor> Command(const char* name)
    {
        // The registry returns the command under that name, or null when none is registered.
        return core::Singleton<core::FunctorRegistry>::Instance()->Parse(name);
    }
};

TEST_F(BoardCommands, ThePlayingBoardBuiltLastOwnsTheCommands)
{
    auto first = std::make_unique<mz::Board>(22, 16);
    const core::ptr<core::Functor> firstCommand = Command("remove_random_blocks");
    ASSERT_TRUE(firstCommand);
    ASSERT_TRUE(Command("insert_random_bombs"));

    auto preview = std::make_unique<mz::Board>(22, 16, true);
    // The preview board leaves the first board's command in place.
    EXPECT_EQ(Command("remove_random_blocks"), firstCommand);  // a preview registers none

    auto second = std::make_unique<mz::Board>(22, 16);
    const core::ptr<core::Functor> secondCommand = Command("remove_random_blocks");
    // A new playing board replaces the commands under the same names.
    EXPECT_NE(secondCommand, firstCommand);

    // The first board going leaves the second board's commands alone.
    first.reset();
    EXPECT_EQ(Command("remove_random_blocks"), secondCommand);
    preview.reset();
    EXPECT_EQ(Command("remove_random_blocks"), secondCommand);

    // Once the owner is gone, the names answer no command, and a command
    // fetched before does nothing.
    second.reset();
    // After the last playing board is gone, both names resolve to nothing. The commands fetched
    // earlier can still be called, but they do nothing.
    EXPECT_FALSE(Command("remove_random_blocks"));
    EXPECT_FALSE(Command("insert_random_bombs"));
    (*secondCommand)();
    (*firstCommand)();
}

} // namespace
