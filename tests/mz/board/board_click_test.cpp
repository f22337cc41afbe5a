// Click and hover: groups, locks, tokens, the pointer's hit test, removal
// with ghosts, plates and score, the feedback effects and the power-up
// modes' dispatch.
#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "tests/mz/board/actions_test_support.h"
#include "tests/mz/board/level_test_support.h"

namespace {

using level_test::CellCentre;
using level_test::CountStarted;
using level_test::Draw;
using level_test::Picture;
using level_test::Rows;

// Each test gets a fresh level_test::Rules, and SetUp fills its configuration before any board is
// made from it.
class BoardClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three wow thresholds are score gains. ScoreGainsEarnTheWowSteps relies on 40, 60 and
        // 80 falling exactly on 4, 6 and 8 balls at 10 points each.
        rules.SetConfig("wow1", 40);
        rules.SetConfig("wow2", 60);
        rules.SetConfig("wow3", 80);
        rules.SetConfig("fall_delay", 300);
        // The test boards have no plates, so every click wins the level;
        // its bonus is paid over a second, never during the click.
        rules.SetConfig("bonus_animation_length", 1000);
    }

    level_test::Rules rules;
};

TEST_F(BoardClick, AnLShapedGroupLeavesThreeGhostsAndScoresThirty)
{
    mz::Board& board = rules.MakeBoard(3, 3);
    // Only the three 2s at (0,1), (0,2) and (1,2) touch each other. The two 3s are only a pair and
    // are left alone.
    Draw(board, {"...", "2.3", "223"});
    board.Click(CellCentre(0, 2));

    EXPECT_EQ(Picture(board), (Rows{"...", "G.3", "GG3"}));
    // Three removed balls at 10 points each give 30, which is also the text of the last effect
    // started.
    EXPECT_EQ(board.score, 30u);
    EXPECT_EQ(CountStarted("all_ball_remove1"), 1);
    EXPECT_EQ(CountStarted("remove_ball1"), 3);
    EXPECT_EQ(CountStarted("score"), 1);
    EXPECT_EQ(level_test::StartedLog().back().text, "30");
    EXPECT_EQ(CountStarted("wow1"), 0);
    EXPECT_EQ(CountStarted("noresult"), 0);
    // The group count is back to zero once the click has removed its group.
    EXPECT_EQ(board.groupCount, 0u);
}

TEST_F(BoardClick, PairsLoneBallsAndLockedBallsRemoveNothing)
{
    struct Case {
        const char* name;
        Rows rows;
        int x, y;
    };
    // Each case clicks (0,0). A pair is below the minimum group of three, a lone ball has no
    // neighbour of its kind, and a locked ball cannot start a group.
    const Case cases[] = {
        {"pair", {"55.", "...", "..."}, 0, 0},
        {"lone ball", {"5..", ".6.", "..."}, 0, 0},
        {"locked ball", {"L1.", "1..", "..."}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(3, 3);
        Draw(board, c.rows);
        // The log is cleared after drawing so that only the click's effects are checked, and
        // "noresult" must be the one and only effect.
        level_test::StartedLog().clear();
        board.Click(CellCentre(c.x, c.y));
        EXPECT_EQ(Picture(board), c.rows);
        EXPECT_EQ(board.score, 0u);
        EXPECT_EQ(level_test::StartedTags(), std::vector<std::string>{"noresult"});
    }
}

TEST_F(BoardClick, LockedMembersOfAGroupAreOnlyUnlocked)
{
    mz::Board& board = rules.MakeBoard(4, 1);
    // The free 1 at column 0 joins the three locked 1s into a group of four.
    Draw(board, {"1LLL"});
    board.Click(CellCentre(0, 0));

    // Only the clicked free ball becomes a ghost. The locked ones are freed and stay as plain 1s,
    // so the score counts one ball, 10 points.
    EXPECT_EQ(Picture(board), (Rows{"G111"}));
    EXPECT_EQ(board.score, 10u);
    EXPECT_EQ(CountStarted("unlock"), 3);
}

TEST_F(BoardClick, AGroupOfLockedBallsIsNotAGroup)
{
    mz::Board& board = rules.MakeBoard(4, 1);
    Draw(board, {"1LLL"});
    // Clicked on a locked ball: neither filled nor valid.
    board.Click(CellCentre(1, 0));
    EXPECT_EQ(Picture(board), (Rows{"1LLL"}));
    EXPECT_EQ(CountStarted("noresult"), 1);
}

TEST_F(BoardClick, ATokenIsCollectedByAClickWithoutScoreText)
{
    mz::Board& board = rules.MakeBoard(3, 1);
    Draw(board, {"T11"});
    board.Click(CellCentre(0, 0));

    EXPECT_EQ(Picture(board), (Rows{".11"}));
    EXPECT_EQ(board.collectedValue, 5u);
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(level_test::StartedTags(), std::vector<std::string>{"remove_token5"});
    // With 10-unit cells, column 0 spans 0 to 10, so the token effect starts at its centre, x 5.
    EXPECT_FLOAT_EQ(level_test::StartedLog()[0].position.x, 5.0f);
}

TEST_F(BoardClick, APlainBallOfTheTokensKindIsNoToken)
{
    // A plain clone of a token keeps kind 1000 but has no value to collect.
    mz::Board& board = rules.MakeBoard(3, 2);
    Draw(board, {"T11", "..."});
    const core::ptr<mz::Ball> clone(board.balls.At(0, 0)->Clone());
    ASSERT_EQ(clone->kind, 1000u);
    level_test::PutBall(board, 0, 0, clone);
    board.Click(CellCentre(0, 0));
    EXPECT_EQ(board.collectedValue, 0u);
    // The click neither removes nor replaces the clone: the cell still holds the same pointer.
    EXPECT_EQ(board.balls.At(0, 0), clone);
}

TEST_F(BoardClick, HoveringShowsTheGroupAndTheBallUnderThePointer)
{
    mz::Board& board = rules.MakeBoard(4, 2);
    // Row 0 holds a group of three 1s and a token, and row 1 holds two pairs.
    Draw(board, {"111t", "2233"});
    board.MouseMove(CellCentre(1, 0));
    // Hovering marks every member of the group as over, while only the ball under the pointer gets
    // mouseOver.
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(board.balls.At(x, 0)->over) << x;
    EXPECT_FALSE(board.balls.At(0, 1)->over);
    EXPECT_TRUE(board.balls.At(1, 0)->mouseOver);
    EXPECT_EQ(board.hoveredBall, board.balls.At(1, 0));
    // Hover only shows the group. The count stays zero and nothing is marked for removal.
    EXPECT_EQ(board.groupCount, 0u);
    EXPECT_FALSE(board.previewMode);

    // A pair is no group; the highlight follows the pointer.
    board.MouseMove(CellCentre(0, 1));
    EXPECT_FALSE(board.balls.At(0, 0)->over);
    EXPECT_FALSE(board.balls.At(0, 1)->over);
    EXPECT_FALSE(board.balls.At(1, 0)->mouseOver);
    EXPECT_TRUE(board.balls.At(0, 1)->mouseOver);

    // Over a token nothing is collected and the pointer highlight stays.
    board.MouseMove(CellCentre(3, 0));
    EXPECT_EQ(board.balls.At(3, 0)->kind, 1000u);
    EXPECT_EQ(board.collectedValue, 0u);
    EXPECT_TRUE(board.balls.At(0, 1)->mouseOver);

    // Off every ball: the last highlighted ball is cleared but still held.
    board.balls.Set(2, 1, core::ptr<mz::Ball>());
    board.MouseMove(CellCentre(2, 1));
    EXPECT_FALSE(board.balls.At(0, 1)->mouseOver);
    EXPECT_EQ(board.hoveredBall, board.balls.At(0, 1));
    // None of the moves above starts any effect.
    EXPECT_TRUE(level_test::StartedLog().empty());
}

TEST_F(BoardClick, TheClickPointIsHitWithoutAMotionBeforeIt)
{
    mz::Board& board = rules.MakeBoard(5, 1);
    Draw(board, {"11122"});
    board.MouseMove(CellCentre(4, 0));
    // The pointer was last seen far right; the click is at the left.
    board.Click(CellCentre(1, 0));
    // The three 1s at columns 0 to 2 go, so the hit came from the click's own point.
    EXPECT_EQ(Picture(board), (Rows{"GGG22"}));
}

TEST_F(BoardClick, ThePointerWindowAndCellSizesDecideTheHit)
{
    struct Case {
        const char* name;
        float cellSize;
        math::Vector2 point;
        bool removed;
    };
    const Case cases[] = {
        // On the border between columns 2 and 3 the left ball is hit.
        {"border", 10.0f, math::Vector2(30.0f, 5.0f), true},
        {"far away", 10.0f, math::Vector2(1e30f, -1e30f), false},
        {"not a number", 10.0f, math::Vector2(std::nanf(""), 5.0f), false},
        {"cells of size 0", 0.0f, math::Vector2(5.0f, 5.0f), false},
        {"negative cells", -10.0f, math::Vector2(-5.0f, -5.0f), false},
    };
    // Each case builds a new 5x1 board and sets both cell sizes before clicking.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(5, 1);
        Draw(board, {"11122"});
        // With zero or negative sizes, no point in these cases hits a ball.
        board.cellWidth = board.cellHeight = c.cellSize;
        board.Click(c.point);
        EXPECT_EQ(Picture(board), c.removed ? (Rows{"GGG22"}) : (Rows{"11122"}));
    }
}

TEST_F(BoardClick, ARemovalLowersThePlateUnderIt)
{
    mz::Board& board = rules.MakeBoard(3, 1);
    Draw(board, {"111"});
    board.cells.At(0, 0).plate = 2;
    board.cells.At(2, 0).plate = 1;
    // Draw places no plates, so both plate sums are set by hand to 2 + 1.
    board.platesTotal = board.platesLeft = 3;
    board.Click(CellCentre(1, 0));

    // Each removed ball lowers its plate by one: 2 becomes 1 and 1 becomes 0. platesLeft drops by
    // two to 1, and the middle cell has no plate.
    EXPECT_EQ(board.cells.At(0, 0).plate, 1);
    EXPECT_EQ(board.cells.At(2, 0).plate, 0);
    EXPECT_EQ(board.platesLeft, 1u);
    // Each lowered plate starts an effect named after its new value, and the click as a whole
    // starts one remove_plates.
    EXPECT_EQ(CountStarted("remove_plate1"), 1);
    EXPECT_EQ(CountStarted("remove_plate0"), 1);
    EXPECT_EQ(CountStarted("remove_plates"), 1);
}

TEST_F(BoardClick, ScoreGainsEarnTheWowSteps)
{
    // wow1 40, wow2 60, wow3 80 points.
    struct Case {
        const char* row;
        const char* wow;
    };
    const Case cases[] = {
        {"111.......", ""}, {"1111......", "wow1"}, {"111111....", "wow2"}, {"11111111..", "wow3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        mz::Board& board = rules.MakeBoard(10, 1);
        Draw(board, {c.row});
        board.Click(CellCentre(0, 0));
        for (const char* wow : {"wow1", "wow2", "wow3"})
            EXPECT_EQ(CountStarted(wow), std::string(wow) == c.wow ? 1 : 0) << wow;
        // The log is cleared so that each case counts only its own effects.
        level_test::StartedLog().clear();
    }
}

TEST_F(BoardClick, AWow1OfZeroPlaysOnEveryClick)
{
    rules.SetConfig("wow1", 0);
    mz::Board& board = rules.MakeBoard(2, 1);
    Draw(board, {"1."});
    // The click at (1,0) hits an empty cell, so the gain is 0. That still meets a wow1 of 0, and
    // no score text is shown for it.
    board.Click(CellCentre(1, 0));
    EXPECT_EQ(CountStarted("wow1"), 1);
    EXPECT_EQ(CountStarted("score"), 0);
}

TEST_F(BoardClick, ASelectedLineOrBlockPowerupRemovesEvenAPairAndIsUsedUp)
{
    for (const char* name : {"remove_row", "remove_col", "remove_block"}) {
        SCOPED_TRACE(name);
        mz::Board& board = rules.MakeBoard(3, 1);
        // "55." is a pair that a plain click would refuse.
        Draw(board, {"55."});
        // The powerup is owned and selected before the click, so that Click dispatches to its
        // mode.
        actions_test::Own(std::string(name) + ":0");
        core::Singleton<PowerupSet>::Instance()->Select(name);
        board.Click(CellCentre(0, 0));
        // Both 5s become ghosts, and the empty third cell stays empty.
        EXPECT_EQ(Picture(board), (Rows{"GG."}));
        EXPECT_EQ(core::Singleton<PowerupSet>::Instance()->GetSelected(), "");
        EXPECT_EQ(board.powerupMode, mz::Board::PowerupMode::kNone);
        EXPECT_EQ(CountStarted("noresult"), 0);
    }
}

TEST_F(BoardClick, ARefusedRecolourKeepsThePowerupAndPlaysNoResult)
{
    mz::Board& board = rules.MakeBoard(3, 1);
    Draw(board, {"5.5"});
    // The recolour refuses a special kind.
    level_test::PutBall(board, 1, 0, 12);
    actions_test::Own("recolor:0");
    core::Singleton<PowerupSet>::Instance()->Select("recolor");
    board.Click(CellCentre(1, 0));
    // A refused use leaves both the board's mode and the set's selection in place.
    EXPECT_EQ(board.powerupMode, mz::Board::PowerupMode::kRecolor);
    EXPECT_EQ(core::Singleton<PowerupSet>::Instance()->GetSelected(), "recolor");
    EXPECT_EQ(CountStarted("noresult"), 1);
    EXPECT_EQ(Picture(board), (Rows{"5?5"}));
}

TEST_F(BoardClick, RemoveMarkedEndsOnACountThatDriftedFromTheMarks)
{
    mz::Board& board = rules.MakeBoard(3, 1);
    Draw(board, {"111"});
    board.MarkCell(0, 0);
    board.groupCount = 5;   // more than the marks
    board.RemoveMarked();
    // Removal follows the marks, not the count: there is one ghost, and the count is still reset
    // to zero.
    EXPECT_EQ(Picture(board), (Rows{"G11"}));
    EXPECT_EQ(board.groupCount, 0u);
}

TEST_F(BoardClick, RemovingAGhostOrATokenByARule)
{
    mz::Board& board = rules.MakeBoard(2, 1);
    Draw(board, {"Gt"});
    // The ghost cell carries a plate of 1 so that its removal shows in platesLeft.
    board.cells.At(0, 0).plate = 1;
    board.platesLeft = 1;
    board.RemoveBall(0, 0, false);
    board.RemoveBall(1, 0, false);
    // A ghost is replaced and scores again; a token stays where it is.
    EXPECT_EQ(Picture(board), (Rows{"Gt"}));
    // The ghost counts like a ball, giving 10 points, and its plate goes from 1 to 0.
    EXPECT_EQ(board.score, 10u);
    EXPECT_EQ(board.platesLeft, 0u);
    EXPECT_EQ(board.collectedValue, 0u);
}

} // namespace
