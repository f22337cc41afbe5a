// Levels played in code through the board's own operations only: set up
// from a level record, filled from the emitters, cleared by a click and won
// with the time bonus paid out, or lost to the clock; each ends with its
// statistics row.
#include <gtest/gtest.h>

#include <filesystem>

#include "mz/board/board.h"
#include "tests/mz/board/level_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using level_test::Rows;
using level_test::SetNow;

class BoardPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory("Brinemark");
        rules.SetConfig("fall_delay", 100);
        rules.SetConfig("bonus_animation_length", 500);
        rules.SetConfig("bonus_animation_emissions_count", 5);
    }

    // Three columns of four rows, emitters along the top, a plate under
    // every cell of the bottom row, one colour, a minute to play.
    static core::ptr<Level> SmallLevel()
    {
        core::ptr<Level> level =
            level_test::MakeLevel("111111111111;111000000000;000000000111", {{"colors", "1"}, {"time_limit", "60"}});
        level->SetId(0);
        return level;
    }

    // Frames every 20 ms up to the time given.
    void PlayUntil(mz::Board& board, uint32_t until)
    {
        for (; now_ <= until; now_ += 20) {
            SetNow(now_);
            board.Update();
        }
    }

    test_support::ScratchFolder folder;
    level_test::Rules rules;
    uint32_t now_ = 1000;
};

TEST_F(BoardPlay, ALevelFillsFromItsEmittersIsClearedByAClickAndWon)
{
    mz::Board& board = rules.MakeBoard(3, 4);
    board.SetLevel(SmallLevel());
    EXPECT_EQ(board.platesTotal, 3u);

    // The emitters fill the three rows below them; a ball that could not
    // fall on from the top row is taken back.
    PlayUntil(board, 3000);
    EXPECT_EQ(level_test::Picture(board), (Rows{"EEE", "111", "111", "111"}));
    EXPECT_FALSE(board.ballsFalling);

    board.Click(level_test::CellCentre(1, 3));
    EXPECT_EQ(level_test::Picture(board), (Rows{"EEE", "GGG", "GGG", "GGG"}));
    EXPECT_EQ(board.platesLeft, 0u);
    ASSERT_TRUE(board.levelOver);
    ASSERT_TRUE(board.won);
    EXPECT_EQ(board.score, 90u);
    // Two seconds of the minute were played: 58/60 of 10000 points.
    EXPECT_EQ(board.timeBonus, 9666u);

    // The count-down pays the whole bonus in five parts while the balls
    // refill.
    PlayUntil(board, 4000);
    EXPECT_EQ(board.score, 90u + 9666u);
    EXPECT_EQ(level_test::CountStarted("bonus_score"), 5);
    EXPECT_EQ(level_test::Picture(board), (Rows{"EEE", "111", "111", "111"}));

    board.WriteStatistics();
    EXPECT_EQ(test_support::ScratchFolder::Get("Brinemark/playing_stat.csv"),
              "username;level_id;level_uid;level_revision;score;play_time;win\r\n;0;0;0;9756;3000;true;\r\n");
}

TEST_F(BoardPlay, ALevelLeftAloneIsLostToTheClock)
{
    mz::Board& board = rules.MakeBoard(3, 4);
    board.SetLevel(SmallLevel());
    PlayUntil(board, 61000);
    EXPECT_FALSE(board.levelOver);
    PlayUntil(board, 61020);
    EXPECT_TRUE(board.levelOver);
    EXPECT_FALSE(board.won);
    PlayUntil(board, 63000);
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(board.platesLeft, 3u);

    board.WriteStatistics();
    EXPECT_EQ(test_support::ScratchFolder::Get("Brinemark/playing_stat.csv"),
              "username;level_id;level_uid;level_revision;score;play_time;win\r\n;0;0;0;0;62000;false;\r\n");
}

} // namespace
