// A small level played through by a script of clicks: a row ball, a group,
// a colour remover and the block power-up, with the frames in between, to
// the win, its bonus and the statistics row.
#include <gtest/gtest.h>

#include <filesystem>

#include "mz/board/board.h"
#include "settings/user.h"
#include "tests/mz/board/actions_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using actions_test::Look;
using level_test::CellCentre;
using level_test::Rows;
using level_test::SetNow;

class BoardScriptedLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory("Brinemark");
        rules.SetConfig("fall_delay", 300);
        rules.SetConfig("bonus_animation_length", 1000);
        rules.SetConfig("bonus_animation_emissions_count", 4);
        actions_test::LoadPowerupTable();
        player = core::ptr<User>(new User("Player"));
        player->Set("powerups", Value(std::string("remove_block:0")));
        core::Singleton<Users>::Instance()->Add(player);
    }

    // Frames every 20 ms after `now` up to `until`, both included.
    void RunTo(mz::Board& board, uint32_t until)
    {
        for (now += 20; now <= until; now += 20) {
            SetNow(now);
            board.Update();
        }
        now = until;
    }

    void ClickAt(mz::Board& board, uint32_t time, int x, int y)
    {
        RunTo(board, time);
        board.Click(CellCentre(x, y));
    }

    test_support::ScratchFolder folder;
    level_test::Rules rules;
    core::ptr<User> player;
    uint32_t now = 1000;
};

TEST_F(BoardScriptedLevel, AScriptedLevelWithSpecialsAndAPowerupEndsWonWithItsScoreAndRow)
{
    mz::Board& board = rules.MakeBoard(5, 3);
    actions_test::InstallActionProbes();
    const std::string area(15, '1'), emitters(15, '0');
    const std::string plates = "0000000000" "33333";
    const std::string balls = "11h22" "33333" "44e44";
    SetNow(now);
    board.SetLevel(level_test::MakeLevel(area + ";" + emitters + ";" + plates + ";" + balls,
                                         {{"time_limit", "60"}}));
    ASSERT_EQ(board.platesTotal, 15u);
    ASSERT_EQ(Look(board), (Rows{"11h22", "33333", "44e44"}));

    // The row ball clears the bottom row by its beams; the rows above
    //    fall once the ghosts have gone.
    ClickAt(board, 1200, 2, 2);
    EXPECT_EQ(board.beams.size(), 2u);
    RunTo(board, 2200);
    EXPECT_EQ(Look(board), (Rows{".....", "11h22", "33333"}));
    EXPECT_EQ(board.score, 50u);
    EXPECT_EQ(board.platesLeft, 10u);

    // The group of five.
    ClickAt(board, 2400, 0, 2);
    RunTo(board, 3400);
    EXPECT_EQ(Look(board), (Rows{".....", ".....", "11h22"}));
    EXPECT_EQ(board.score, 100u);
    EXPECT_EQ(board.platesLeft, 5u);

    // The remover of colour 2 takes itself and both balls of colour 2
    //    as its wave reaches them.
    ClickAt(board, 3600, 2, 2);
    EXPECT_EQ(board.waves.size(), 1u);
    RunTo(board, 4600);
    EXPECT_EQ(Look(board), (Rows{".....", ".....", "11..."}));
    EXPECT_EQ(board.score, 130u);
    EXPECT_EQ(board.platesLeft, 2u);
    EXPECT_FALSE(board.levelOver);

    // The block power-up, charged since the level started, takes the last
    //    pair and wins the level.
    core::Singleton<PowerupSet>::Instance()->Select("remove_block");
    ClickAt(board, 4800, 0, 2);
    EXPECT_EQ(core::Singleton<PowerupSet>::Instance()->GetSelected(), "");
    EXPECT_TRUE(board.levelOver);
    EXPECT_TRUE(board.won);
    EXPECT_EQ(board.platesLeft, 0u);
    EXPECT_EQ(board.score, 150u);
    // Won 3800 ms into a 60 s level.
    EXPECT_EQ(board.elapsed, 3800u);
    EXPECT_EQ(board.timeBonus, 9366u);  // 56200 / 60000 of 10000

    // The bonus is paid in four parts of 2341 while the time bar drains,
    // the last with the remainder.
    RunTo(board, 6800);
    EXPECT_EQ(board.score, 150u + 9366);
    board.WriteStatistics();
    // A level made in memory has no number (-1), uid or revision.
    EXPECT_EQ(test_support::ScratchFolder::Get("Brinemark/playing_stat.csv"),
              "username;level_id;level_uid;level_revision;score;play_time;win\r\n"
              "Player;-1;0;0;9516;5800;true;\r\n");
}

} // namespace
