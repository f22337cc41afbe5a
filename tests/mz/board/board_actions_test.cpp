// Special-ball actions: beams along rows, columns and diagonals and their
// timing, a special ball set off by a beam, block chains and their sounds,
// the colour wave, added time and plates, the previews, and the level check
// that waits for the last beam or wave.
#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "tests/mz/board/actions_test_support.h"

namespace {

using actions_test::Lay;
using actions_test::Look;
using level_test::CellCentre;
using level_test::CountStarted;
using level_test::Rows;

class BoardActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        rules.SetConfig("fall_delay", 300);
        // A board without plates is won by a click or the last beam; the
        // bonus is paid over a second, never at once.
        rules.SetConfig("bonus_animation_length", 1000);
    }

    mz::Board& Make(uint32_t width, uint32_t height) { return actions_test::MakeBoard(rules, width, height); }

    // Beams advance until none is left; the number of steps it took.
    static int RunBeams(mz::Board& board)
    {
        int steps = 0;
        while (!board.beams.empty() && steps < 100) {
            board.AdvanceBeams();
            ++steps;
        }
        return steps;
    }

    level_test::Rules rules;
};

TEST_F(BoardActions, LineBallsSendBeamsThatClearTheirLinesOneCellPerStep)
{
    struct Case {
        const char* name;
        Rows before;
        int x, y;
        const char* effect;
        Rows afterFirstStep;
        int steps;
        Rows after;
    };
    const Case cases[] = {
        {"row", {"12312", "23e31", "31231"}, 2, 1, "removeRow",
         {"12312", "2GGG1", "31231"}, 3, {"12312", "GGGGG", "31231"}},
        {"column", {"12312", "23c31", "31231"}, 2, 1, "removeCol",
         {"12G12", "23G31", "31G31"}, 2, {"12G12", "23G31", "31G31"}},
        {"cross", {"12312", "23d31", "31231"}, 2, 1, "removeCross",
         {"12G12", "2GGG1", "31G31"}, 3, {"12G12", "GGGGG", "31G31"}},
        {"left diagonal", {"12312", "23j31", "31231"}, 2, 1, "removeDiagLeft",
         {"123G2", "23G31", "3G231"}, 2, {"123G2", "23G31", "3G231"}},
        {"right diagonal", {"12312", "23i31", "31231"}, 2, 1, "removeDiagRight",
         {"1G312", "23G31", "312G1"}, 2, {"1G312", "23G31", "312G1"}},
        {"diagonal cross", {"12312", "23k31", "31231"}, 2, 1, "removeDiagCross",
         {"1G3G2", "23G31", "3G2G1"}, 2, {"1G3G2", "23G31", "3G2G1"}},
        // A corner: the left beam leaves at once without removing anything.
        {"row at the corner", {"e1", "23"}, 0, 0, "removeRow", {"GG", "23"}, 2, {"GG", "23"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = Make(uint32_t(c.before[0].size()), uint32_t(c.before.size()));
        Lay(board, c.before);
        board.LetBallAct(board.balls.At(c.x, c.y), false);
        EXPECT_TRUE(board.actionDone);
        EXPECT_EQ(CountStarted(c.effect), 1);
        EXPECT_EQ(board.balls.At(c.x, c.y)->kind, 9999u);  // removed silently, at once
        EXPECT_EQ(board.score, 10u);
        board.AdvanceBeams();
        EXPECT_EQ(Look(board), c.afterFirstStep);
        EXPECT_EQ(1 + RunBeams(board), c.steps);
        EXPECT_EQ(Look(board), c.after);
    }
}

TEST_F(BoardActions, ABeamSetsOffASpecialBallWhoseBeamsMoveInTheSameStep)
{
    mz::Board& board = Make(5, 3);
    Lay(board, {"12c12", "23e31", "31231"});
    board.cells.At(2, 1).plate = 2;
    board.platesLeft = board.platesTotal = 2;
    board.LetBallAct(board.balls.At(2, 0), false);
    board.AdvanceBeams();
    // The row ball hit at (2, 1) sent its own beams, which already moved.
    EXPECT_EQ(Look(board), (Rows{"12G12", "2GGG1", "31231"}));
    // 10 for the column ball, 20 for the row ball (its own silent removal and
    // the beam's), 10 each for the two balls its beams reached.
    EXPECT_EQ(board.score, 50u);
    EXPECT_EQ(board.cells.At(2, 1).plate, 0);
    EXPECT_EQ(board.platesLeft, 0u);
    RunBeams(board);
    EXPECT_EQ(Look(board), (Rows{"12G12", "GGGGG", "31G31"}));
}

TEST_F(BoardActions, BandsOfThePowerupsStopAtTheBottomAndShrinkAtTheTop)
{
    struct Case {
        const char* name;
        bool row;
        int x, y;
        uint32_t hw;
        const char* effect;
        Rows after;  // after the action, before any beam moves
        size_t beams;
    };
    const Rows start = {"123", "231", "312", "123"};
    const Case cases[] = {
        {"row band in the bottom row is refused", true, 1, 3, 1, nullptr, start, 0},
        {"row band in the top row", true, 1, 0, 1, "removeRow2", {"1G3", "2G1", "312", "123"}, 4},
        {"row band of 2 near the top keeps to the rows from its own", true, 1, 1, 2, "removeRow3",
         {"123", "2G1", "3G2", "1G3"}, 6},
        {"column band past the right edge is refused", false, 2, 1, 1, nullptr, start, 0},
        {"column band at the left edge", false, 0, 1, 1, "removeCol2", {"123", "GG1", "312", "123"}, 4},
        {"a half-width far beyond the board is refused", true, 1, 1, 0xFFFFFFFFu, nullptr, start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = Make(3, 4);
        Lay(board, start);
        level_test::StartedLog().clear();
        if (c.row)
            board.RemoveRow(c.x, c.y, c.hw);
        else
            board.RemoveCol(c.x, c.y, c.hw);
        EXPECT_EQ(Look(board), c.after);
        EXPECT_EQ(board.actionDone, c.effect != nullptr);
        EXPECT_EQ(board.beams.size(), c.beams);
        if (c.effect != nullptr) {
            EXPECT_EQ(CountStarted(c.effect), 1);
        } else {
            EXPECT_TRUE(level_test::StartedLog().empty());
        }
    }
}

TEST_F(BoardActions, BlocksSetOffBlocksAndEachPicksItsSoundFromTheChainAtItsEnd)
{
    struct Case {
        const char* name;
        Rows before;
        int x;  // the clicked block, row 1
        const char* sound;
        int sounds;
        Rows after;
    };
    const Case cases[] = {
        {"one block", {"12312", "23b31", "31231"}, 2, "removeBlockSound", 1, {"1GGG2", "2GGG1", "3GGG1"}},
        {"two blocks, the right one reached", {"123121", "2bb312", "312312"}, 1, "removeBlockChainSound", 2,
         {"GGGG21", "GGGG12", "GGGG12"}},
        {"two blocks, the left one reached", {"123121", "2bb312", "312312"}, 2, "removeBlockChainSound", 2,
         {"GGGG21", "GGGG12", "GGGG12"}},
        {"three blocks", {"1231231", "2bbb312", "3123123"}, 1, "removeBlockChain2Sound", 3,
         {"GGGGG31", "GGGGG12", "GGGGG23"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = Make(uint32_t(c.before[0].size()), 3);
        Lay(board, c.before);
        board.Click(CellCentre(c.x, 1));
        EXPECT_EQ(Look(board), c.after);
        EXPECT_EQ(CountStarted(c.sound), c.sounds);
        EXPECT_EQ(CountStarted("removeBlock"), c.sounds);  // the picture of half-width 1
        EXPECT_EQ(level_test::CountStarted("noresult"), 0);
    }
}

TEST_F(BoardActions, ABlockSquareIsClampedToTheBoardAndTheCentreGoesSilently)
{
    mz::Board& board = Make(3, 3);
    Lay(board, {"e12", "231", "312"});
    board.RemoveBlock(0, 0, 2, true);
    // The row ball in the centre went silently: no beams.
    EXPECT_TRUE(board.beams.empty());
    EXPECT_EQ(Look(board), (Rows{"GGG", "GGG", "GGG"}));
    EXPECT_EQ(CountStarted("removeBlock2"), 1);
    EXPECT_EQ(CountStarted("removeBlock2Sound"), 1);

    mz::Board& huge = Make(3, 3);
    Lay(huge, {"123", "231", "312"});
    huge.RemoveBlock(1, 1, 0x7FFFFFFF, true);
    EXPECT_EQ(Look(huge), (Rows{"GGG", "GGG", "GGG"}));
    huge.RemoveBlock(1, 1, -4, true);
    EXPECT_EQ(huge.score, 90u);
}

TEST_F(BoardActions, TheColourWaveGrowsARingPerStepAndEndsAfterTheFarthestCorner)
{
    mz::Board& board = Make(5, 5);
    Lay(board, {"h1213", "13131", "31313", "13131", "3131h"});
    // The remover of colour 2 at (0, 0), another ball of colour 2 at (2, 0)
    // and a second remover of colour 2 in the far corner.
    board.Click(CellCentre(0, 0));
    EXPECT_EQ(board.waves.size(), 1u);
    EXPECT_EQ(CountStarted("removeColor"), 1);
    EXPECT_EQ(board.score, 0u);

    board.AdvanceWaves();  // the centre: the clicked remover, which does not act again
    EXPECT_EQ(Look(board)[0], "G1213");
    EXPECT_EQ(board.waves.size(), 1u);
    board.AdvanceWaves();  // ring 1: nothing of colour 2
    board.AdvanceWaves();  // ring 2
    EXPECT_EQ(Look(board)[0], "G1G13");
    // The far remover moves away; whatever stands in its cell is removed.
    level_test::PutBall(board, 4, 4, 3);
    board.AdvanceWaves();  // ring 3
    EXPECT_EQ(board.balls.At(4, 4)->kind, 3u);
    board.AdvanceWaves();  // ring 4: the far corner
    EXPECT_EQ(board.balls.At(4, 4)->kind, 9999u);
    EXPECT_EQ(board.score, 30u);
    EXPECT_EQ(board.waves.size(), 1u);
    board.AdvanceWaves();  // nothing left to reach: the wave ends
    EXPECT_TRUE(board.waves.empty());
    EXPECT_EQ(CountStarted("removeColor"), 1);
}

TEST_F(BoardActions, TheColourRemovalRefusesWhatHasNoColour)
{
    for (const char* row : {"a", "m", "n", "t", "G"}) {
        SCOPED_TRACE(row);
        mz::Board& board = Make(2, 1);
        Lay(board, {std::string(row) + "1"});
        board.actionDone = true;
        board.RemoveColor(0, 0);
        EXPECT_FALSE(board.actionDone);
        EXPECT_TRUE(board.waves.empty());
        EXPECT_EQ(CountStarted("removeColor"), 0);
    }
}

TEST_F(BoardActions, AddedTimeIsTenSecondsAndTheBallGoesWithoutActingAgain)
{
    mz::Board& board = Make(3, 1);
    Lay(board, {"1l2"});
    const uint32_t limit = board.timeLimit;
    board.Click(CellCentre(1, 0));
    EXPECT_EQ(board.timeLimit, limit + 10000);
    EXPECT_EQ(Look(board), (Rows{"1G2"}));
    EXPECT_EQ(board.score, 10u);
    EXPECT_EQ(CountStarted("addTime"), 1);
    EXPECT_EQ(CountStarted("noresult"), 0);
}

TEST_F(BoardActions, PlatesAddedCountAndStopAtThree)
{
    mz::Board& board = Make(3, 3);
    board.cells.At(1, 1).plate = 2;
    board.platesLeft = board.platesTotal = 2;
    board.AddPlate(1, 1);
    EXPECT_EQ(board.cells.At(1, 1).plate, 3);
    EXPECT_EQ(board.platesLeft, 3u);
    EXPECT_EQ(board.platesTotal, 3u);
    board.AddPlate(1, 1);
    EXPECT_EQ(board.cells.At(1, 1).plate, 3);
    EXPECT_EQ(board.platesLeft, 3u);
    EXPECT_EQ(CountStarted("restorePlate"), 2);
    board.AddPlate(-1, 5);  // outside: nothing
    EXPECT_EQ(CountStarted("restorePlate"), 2);
}

TEST_F(BoardActions, ReplaterAndBadBallMakerActOnTheBoard)
{
    mz::Board& board = Make(4, 4);
    Lay(board, {"1111", "1m11", "1111", "1111"});
    level_test::SetNow(6000);
    const core::ptr<mz::Ball> replater = board.balls.At(1, 1);
    replater->SetBoard(board);
    replater->Update(6000);
    EXPECT_EQ(board.cells.At(1, 1).plate, 1);
    replater->Update(11000);
    // Its neighbours, but never row 0 or column 0.
    EXPECT_EQ(board.cells.At(2, 2).plate, 1);
    EXPECT_EQ(board.cells.At(1, 2).plate, 1);
    EXPECT_EQ(board.cells.At(0, 0).plate, 0);
    EXPECT_EQ(board.platesLeft, 4u);

    // The maker plates its own cell and turns a colour ball next to it into
    // a maker (the random draw may hit its own cell, so it gets a few tries).
    mz::Board& other = Make(3, 3);
    Lay(other, {"111", "1n1", "111"});
    const core::ptr<mz::Ball> maker = other.balls.At(1, 1);
    level_test::SetNow(1000);
    maker->SetBoard(other);
    uint32_t now = 1000;
    int makers = 1;
    for (int i = 0; i < 40 && makers == 1; ++i) {
        now += 5000;
        maker->Update(now);
        makers = 0;
        for (const std::string& row : Look(other))
            for (char c : row)
                makers += c == 'n' ? 1 : 0;
    }
    EXPECT_EQ(makers, 2);
    EXPECT_GE(CountStarted("makeBadBall"), 1);
    EXPECT_GE(other.cells.At(1, 1).plate, 1);
}

TEST_F(BoardActions, PreviewsOnlyMarkButTheBlockChainStillCounts)
{
    mz::Board& board = Make(5, 3);
    Lay(board, {"12312", "2bd31", "31231"});
    board.previewMode = true;
    mz::Board::blockChainCount = 5;
    board.RemoveBlock(1, 1, 1, false);
    EXPECT_EQ(mz::Board::blockChainCount, 6);
    EXPECT_EQ(board.groupCount, 9u);
    board.groupMask.Fill(false);
    board.groupCount = 0;
    board.RemoveCross(2, 1);
    EXPECT_EQ(board.groupCount, 7u);
    board.RemoveColor(0, 0);
    board.AddTime(4, 2);
    board.Reshuffle(0, 0, 3);
    board.Recolor(0, 0, 1);
    board.previewMode = false;
    EXPECT_EQ(Look(board), (Rows{"12312", "2bd31", "31231"}));
    EXPECT_TRUE(board.beams.empty());
    EXPECT_TRUE(board.waves.empty());
    EXPECT_FALSE(board.reshuffling);
    EXPECT_TRUE(level_test::StartedLog().empty());
    EXPECT_EQ(board.score, 0u);
}

TEST_F(BoardActions, HoverOverASpecialBallHighlightsWhatItWouldRemove)
{
    mz::Board& board = Make(3, 3);
    Lay(board, {"123", "2e1", "312"});
    board.MouseMove(CellCentre(1, 1));
    EXPECT_TRUE(board.balls.At(0, 1)->over);
    EXPECT_TRUE(board.balls.At(2, 1)->over);
    EXPECT_FALSE(board.balls.At(1, 0)->over);
    EXPECT_FALSE(board.balls.At(1, 1)->acted);
    // The hover acted only in preview: a click still acts.
    board.Click(CellCentre(1, 1));
    EXPECT_EQ(board.beams.size(), 2u);
}

TEST_F(BoardActions, TheLevelIsWonOnlyWhenTheLastBeamOrWaveHasGone)
{
    mz::Board& board = Make(4, 1);
    Lay(board, {"e123"});
    board.cells.At(0, 0).plate = 1;
    board.cells.At(3, 0).plate = 1;
    board.platesLeft = board.platesTotal = 2;
    board.Click(CellCentre(0, 0));
    EXPECT_EQ(board.platesLeft, 1u);
    board.AdvanceBeams();
    board.AdvanceBeams();
    board.AdvanceBeams();  // the last plate goes here, the beam is still on the board
    EXPECT_EQ(board.platesLeft, 0u);
    EXPECT_FALSE(board.levelOver);
    board.AdvanceBeams();
    EXPECT_TRUE(board.beams.empty());
    EXPECT_TRUE(board.levelOver);
    EXPECT_TRUE(board.won);

    // A click that clears the last plate at once still waits for its beams.
    mz::Board& quick = Make(3, 1);
    Lay(quick, {"1e2"});
    quick.cells.At(1, 0).plate = 1;
    quick.platesLeft = quick.platesTotal = 1;
    quick.Click(CellCentre(1, 0));
    EXPECT_EQ(quick.platesLeft, 0u);
    EXPECT_FALSE(quick.levelOver);
    RunBeams(quick);
    EXPECT_TRUE(quick.won);

    // The same for a wave.
    mz::Board& waved = Make(3, 1);
    Lay(waved, {"1h2"});
    waved.cells.At(2, 0).plate = 1;
    waved.platesLeft = waved.platesTotal = 1;
    waved.Click(CellCentre(1, 0));
    waved.AdvanceWaves();
    waved.AdvanceWaves();
    EXPECT_EQ(waved.platesLeft, 0u);
    EXPECT_EQ(CountStarted("remove_plates"), 1);
    EXPECT_FALSE(waved.levelOver);
    waved.AdvanceWaves();
    EXPECT_TRUE(waved.waves.empty());
    EXPECT_TRUE(waved.won);
}

TEST_F(BoardActions, NothingFallsWhileABeamRuns)
{
    mz::Board& board = Make(3, 4);
    Lay(board, {"1..", "...", "...", "c.."});
    // The column ball at the bottom: its beam climbs one cell per fall step.
    board.Click(CellCentre(0, 3));
    level_test::SetNow(1100);
    board.Update();
    EXPECT_EQ(board.balls.At(0, 0)->kind, 1u);
    EXPECT_EQ(board.balls.At(0, 0)->targetY, 0);  // no fall planned
    for (uint32_t now = 1200; now <= 1600 && !board.beams.empty(); now += 60) {
        level_test::SetNow(now);
        board.Update();
    }
    EXPECT_TRUE(board.beams.empty());
    EXPECT_EQ(board.balls.At(0, 0)->kind, 9999u);
}

} // namespace
