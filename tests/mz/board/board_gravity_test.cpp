// Gravity and spawning: planned one-cell moves, straight and diagonal,
// emitters every second fill step, tokens by the plate share and their
// collection at the bottom row.
#include <gtest/gtest.h>

#include <set>

#include "mz/board/board.h"
#include "tests/mz/board/level_test_support.h"
#include "oru/core/random.h"

namespace {

using level_test::Draw;
using level_test::Picture;
using level_test::Rows;

// These tests drive the fall by hand with Step and FillStep, and no timer is involved.
class BoardGravity : public ::testing::Test {
protected:
    // Moves planned earlier are carried out, then the next step is planned.
    static void Step(mz::Board& board)
    {
        // moved and droppedCount are cleared first, so each step counts only its own moves.
        board.moved.Fill(false);
        board.droppedCount = 0;
        // Moves come before planning, so FillStep sees the cells the balls have just reached.
        board.MoveBallsToTargets();
        board.FillStep();
    }

    // The emitters can make plain balls of kind 1.
    static void GiveColour(mz::Board& board)
    {
        board.generator.AddKind(1, core::ptr<game::Sprite>(), 100, 0);
    }

    level_test::Rules rules;
};

TEST_F(BoardGravity, AColumnStartsFallingTogether)
{
    mz::Board& board = rules.MakeBoard(1, 5);
    Draw(board, {"1", "2", "3", ".", "."});
    // One FillStep plans all three balls at once, each one row down, not just the lowest.
    board.FillStep();
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(board.balls.At(0, y)->targetY, y + 1) << y;

    Step(board);
    EXPECT_EQ(Picture(board), (Rows{".", "1", "2", "3", "."}));
    // The balls that arrived and move on do not count as dropped.
    EXPECT_EQ(board.droppedCount, 0u);
    Step(board);
    EXPECT_EQ(Picture(board), (Rows{".", ".", "1", "2", "3"}));
    // The second step brings the 3 to the bottom row, where the column stops, and all three balls
    // count as dropped.
    EXPECT_EQ(board.droppedCount, 3u);
}

TEST_F(BoardGravity, WhatNeverMoves)
{
    struct Case {
        const char* name;
        Rows rows;
    };
    const Case cases[] = {
        {"a locked ball", {"L", "."}},
        {"a ghost, and the balls above it", {"1", "G", "."}},
        {"a ball above a hole", {"1", "#", "."}},
        {"a ball on the bottom row", {".", "1"}},
    };
    // Each case is stepped twice and must still look exactly as drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(1, uint32_t(c.rows.size()));
        Draw(board, c.rows);
        Step(board);
        Step(board);
        EXPECT_EQ(Picture(board), c.rows);
    }
}

TEST_F(BoardGravity, ABallOnALockedBallSlidesToASideChosenPerBall)
{
    std::set<int> sides;
    // Twenty seeds are tried because the side is chosen at random for each ball.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        core::Singleton<core::Random>::Instance()->Seed(seed);
        mz::Board& board = rules.MakeBoard(3, 3);
        Draw(board, {".1.", ".L.", "..."});
        board.FillStep();
        const core::ptr<mz::Ball> ball = board.balls.At(1, 0);
        // The ball drops one row diagonally, past the locked ball beneath it.
        EXPECT_EQ(ball->targetY, 1);
        sides.insert(ball->targetX);
    }
    // Both sides occur across the seeds, and no ball stays in column 1.
    EXPECT_EQ(sides, (std::set<int>{0, 2}));
}

TEST_F(BoardGravity, NoSlideIntoACellThatCanBeFedFromAbove)
{
    struct Case {
        const char* name;
        Rows rows;
        int targetX;
    };
    // In the first two cases one side can be fed from above, so the slide must go to the other
    // side. A locked ball or a hole above does not feed, which leaves column 0 open.
    const Case cases[] = {
        {"an emitter above", {"E1.", ".L.", "..."}, 2},
        {"a ball above", {"2.#", ".1#", ".L."}, 2},
        {"a locked ball above does not feed", {"L1#", ".L#", "..#"}, 0},
        {"a hole above does not feed", {"#1#", ".L#", "..#"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            core::Singleton<core::Random>::Instance()->Seed(seed);
            mz::Board& board = rules.MakeBoard(3, 3);
            Draw(board, c.rows);
            board.FillStep();
            // The sliding ball sits in row 0 when the drawing has a 1 there, and in row 1
            // otherwise.
            const int y = c.rows[0][1] == '1' ? 0 : 1;
            EXPECT_EQ(board.balls.At(1, y)->targetX, c.targetX);
        }
    }
}

TEST_F(BoardGravity, ATokenFallsThroughHolesAndIsCollectedAtTheBottomRow)
{
    mz::Board& board = rules.MakeBoard(1, 3);
    Draw(board, {"T", "#", "."});
    board.FillStep();
    Step(board);
    EXPECT_EQ(Picture(board), (Rows{".", "T", "."}));   // the hole shows its token
    EXPECT_EQ(board.collectedValue, 0u);
    Step(board);
    // Reaching the bottom row collects the token: its value 5 is added and remove_token5 starts.
    EXPECT_EQ(Picture(board), (Rows{".", "#", "."}));
    EXPECT_EQ(board.collectedValue, 5u);
    EXPECT_EQ(level_test::StartedTags(), std::vector<std::string>{"remove_token5"});
    Step(board);
    // Collection happens once, and a further step adds nothing.
    EXPECT_EQ(board.collectedValue, 5u);
}

TEST_F(BoardGravity, APlainBallOfTheTokensKindIsNotCollectedAtTheBottom)
{
    mz::Board& board = rules.MakeBoard(1, 3);
    Draw(board, {"T", ".", "."});
    const core::ptr<mz::Ball> clone(board.balls.At(0, 0)->Clone());
    level_test::PutBall(board, 0, 0, clone);
    board.FillStep();
    for (int i = 0; i < 3; ++i)
        Step(board);
    // The clone falls to the bottom row and stays there as a ball.
    EXPECT_EQ(board.balls.At(0, 2), clone);
    EXPECT_EQ(board.collectedValue, 0u);
}

TEST_F(BoardGravity, EmittersSpawnEverySecondFillStepAndAfterForceSpawn)
{
    mz::Board& board = rules.MakeBoard(1, 4);
    GiveColour(board);
    Draw(board, {"E", ".", ".", "."});
    // The counter is set to 0 so that the first FillStep is the one without a spawn.
    board.spawnCounter = 0;
    board.FillStep();
    EXPECT_EQ(Picture(board)[0], "E");
    board.FillStep();
    // The second FillStep spawns and at once plans the new ball one row down.
    EXPECT_EQ(Picture(board)[0], "1");
    EXPECT_EQ(board.balls.At(0, 0)->targetY, 1);

    Step(board);                   // the counter stands at 1 now
    board.ForceSpawn();
    Step(board);
    // The first ball has moved on to row 2, while the forced spawn fills row 0.
    EXPECT_EQ(Picture(board), (Rows{"1", ".", "1", "."}));
}

TEST_F(BoardGravity, ASpawnedBallStaysOnlyWhenItCanFallAtOnce)
{
    struct Case {
        const char* name;
        Rows rows;
    };
    // In each case the spawned ball has no free cell below, so it is taken back and the picture is
    // unchanged.
    const Case cases[] = {
        {"an emitter on the bottom row", {".", "E"}},
        {"a settled ball below", {"E", "1"}},
        {"a hole below", {"E", "#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(1, 2);
        GiveColour(board);
        Draw(board, c.rows);
        board.ForceSpawn();
        board.FillStep();
        EXPECT_EQ(Picture(board), c.rows);
    }
}

TEST_F(BoardGravity, SpecialBallsFromTheEmittersAreAnnounced)
{
    mz::Board& board = rules.MakeBoard(1, 3);
    // Only kind 12 can be made, so the spawned ball is special.
    board.generator.AddKind(12, core::ptr<game::Sprite>(), 100, 0);
    Draw(board, {"E", ".", "."});
    board.ForceSpawn();
    board.FillStep();
    ASSERT_EQ(board.announced.size(), 1u);
    EXPECT_EQ(board.announced.front(), board.balls.At(0, 0));
    // PopAnnouncedBall hands back the announced ball, here of kind 12.
    EXPECT_EQ(board.PopAnnouncedBall()->kind, 12u);
}

TEST_F(BoardGravity, TokensComeOutByThePlateShare)
{
    struct Case {
        uint32_t platesLeft, platesTotal;
        size_t queued;
        uint32_t tokensTotal;
        bool token;
    };
    const Case cases[] = {
        {90, 100, 4, 4, false},   // at least 80 % of the plates left: never
        {80, 100, 4, 4, false},
        {5, 100, 1, 4, true},     // at most 10 % left: whenever one is queued
        {10, 100, 1, 4, true},
        {45, 100, 2, 4, false},   // share 0.5 against 0.5: not above
        {45, 100, 3, 4, true},    // 0.75 against 0.5
        {5, 100, 0, 4, false},    // nothing queued
        {0, 0, 4, 4, false},      // no plates: no token
        {5, 100, 4, 0, false},    // no tokens counted: no token
    };
    // Each case sets the plate counts, fills the queue with tokens of value 5 and forces one
    // spawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platesLeft << "/" << c.platesTotal << " queued " << c.queued << "/"
                                        << c.tokensTotal);
        mz::Board& board = rules.MakeBoard(1, 3);
        GiveColour(board);
        Draw(board, {"E", ".", "."});
        board.platesLeft = c.platesLeft;
        board.platesTotal = c.platesTotal;
        board.tokenQueue.assign(c.queued, 5u);
        board.tokensTotal = c.tokensTotal;
        board.ForceSpawn();
        board.FillStep();
        // A token takes the place of the plain ball and leaves the queue. Otherwise the queue is
        // untouched.
        EXPECT_EQ(Picture(board)[0], c.token ? "T" : "1");
        EXPECT_EQ(board.tokenQueue.size(), c.token ? c.queued - 1 : c.queued);
    }
}

TEST_F(BoardGravity, ADiscardedTokenGoesToTheBackOfTheQueue)
{
    mz::Board& board = rules.MakeBoard(1, 2);
    GiveColour(board);
    Draw(board, {"E", "1"});
    board.platesLeft = 1;
    board.platesTotal = 100;
    // With 1 plate left of 100, below 10 %, the front token, 1, is taken.
    board.tokenQueue = {1, 5, 10};
    board.tokensTotal = 3;
    board.ForceSpawn();
    board.FillStep();
    // The spawned ball cannot fall onto the settled 1, so the token is taken back and appended
    // after 5 and 10.
    EXPECT_EQ(board.tokenQueue, (std::deque<uint32_t>{5, 10, 1}));
    // A token is announced like any kind above 10, even one taken back.
    EXPECT_EQ(board.announced.size(), 1u);
}

TEST_F(BoardGravity, AMoveIntoACellThatReceivedASettledBallIsCancelled)
{
    mz::Board& board = rules.MakeBoard(1, 3);
    Draw(board, {"1", ".", "."});
    board.FillStep();
    ASSERT_EQ(board.balls.At(0, 0)->targetY, 1);
    // A rule puts a ball into the planned target before the move is made.
    level_test::PutBall(board, 0, 1, 2);
    board.MoveBallsToTargets();
    EXPECT_EQ(Picture(board), (Rows{"1", "2", "."}));
    // The cancelled move keeps the ball in row 0, with its target reset to its own row.
    EXPECT_EQ(board.balls.At(0, 0)->targetY, 0);
    Step(board);
    Step(board);
    // Two further steps let both balls fall: the 2 to the bottom row and the 1 into the cell the 2
    // left.
    EXPECT_EQ(Picture(board), (Rows{".", "1", "2"}));
}

} // namespace
