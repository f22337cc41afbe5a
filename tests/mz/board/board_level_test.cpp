// Level set-up: the level's options, bonus records and map become the
// board's time limit, token queue, ball kinds, cells, plates, preplaced and
// locked balls.
#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "oru/core/context.h"
#include "tests/mz/board/level_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using level_test::MakeLevel;
using level_test::Picture;
using level_test::Rows;

class BoardLevel : public ::testing::Test {
protected:
    // The weight of every colour kind, 1 to 8.
    static std::vector<uint32_t> ColourWeights(const mz::Board& board)
    {
        std::vector<uint32_t> weights;
        for (uint32_t kind = 1; kind <= 8; ++kind)
            weights.push_back(board.generator.kinds.at(kind).weight);
        return weights;
    }

    level_test::Rules rules;
};

TEST_F(BoardLevel, ColoursComeFromTheColourBonusesOrElseFromTheColourCount)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uint32_t>> bonuses;
        std::vector<uint32_t> weights;
        bool fromCount;
    };
    const Case cases[] = {
        {"no colour bonus, colors 3", {}, {100, 100, 100, 0, 0, 0, 0, 0}, true},
        {"c_2 at 1", {{"c_2", 1}}, {0, 0, 100, 0, 0, 0, 0, 0}, false},
        {"c_2 at 7, c_7 at 100", {{"c_2", 7}, {"c_7", 100}}, {0, 0, 100, 0, 0, 0, 0, 100}, false},
        {"c_0 at 0 only", {{"c_0", 0}}, {100, 100, 100, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(2, 2);
        // Every case sets colors 3, which decides the colours only when no colour bonus counts.
        core::ptr<Level> level = MakeLevel("1111;0000;0000", {{"colors", "3"}});
        for (const auto& [name, prob] : c.bonuses)
            level->SetBonus(name, LevelBonus(name, prob, 0));
        test_support::LogCapture log;
        board.SetLevel(level);
        // A bonus c_N turns on kind N+1 at weight 100, whatever its probability: c_2 at 7 and c_7
        // at 100 give kinds 3 and 8. c_0 at 0 counts as no bonus.
        EXPECT_EQ(ColourWeights(board), c.weights);
        // The log line shows whether the colour count was used.
        EXPECT_EQ(log.Contains("LOADING FROM COLORS COUNT"), c.fromCount);
    }
}

TEST_F(BoardLevel, SpecialKindsTakeTheirBonusRecords)
{
    mz::Board& board = rules.MakeBoard(2, 2);
    core::ptr<Level> level = MakeLevel("1111;0000;0000");
    level->SetBonus("remove_row", LevelBonus("remove_row", 10, 0));
    level->SetBonus("addtime", LevelBonus("addtime", 5, 3));
    level->SetBonus("remove_color4", LevelBonus("remove_color4", 2, 0));
    board.SetLevel(level);

    // The generator holds 28 kinds. Each bonus record sets the weight of its kind: remove_row kind
    // 12, addtime kind 20 with its delay 3, and remove_color4 kind 27.
    EXPECT_EQ(board.generator.kinds.size(), 28u);
    EXPECT_EQ(board.generator.kinds.at(12).weight, 10u);
    EXPECT_EQ(board.generator.kinds.at(20).weight, 5u);
    EXPECT_EQ(board.generator.kinds.at(20).delay, 3u);
    EXPECT_EQ(board.generator.kinds.at(27).weight, 2u);
    // Kind 11 has no record and stays at weight 0.
    EXPECT_EQ(board.generator.kinds.at(11).weight, 0u);
}

TEST_F(BoardLevel, OptionsSetTheTimeLimitAndTheTokenQueue)
{
    mz::Board& board = rules.MakeBoard(2, 2);
    board.SetLevel(MakeLevel("1111;0000;0000", {{"time_limit", "90"},
                                                {"tokens_count", "2"},
                                                {"tokens5_count", "1"},
                                                {"tokens10_count", "1"}}));
    // The limit is in milliseconds, so 90 s becomes 90000.
    EXPECT_EQ(board.timeLimit, 90000u);
    // The queue lists the 1-tokens first, then the 5s, then the 10s, and tokensTotal counts all
    // four.
    EXPECT_EQ(board.tokenQueue, (std::deque<uint32_t>{1, 1, 5, 10}));
    EXPECT_EQ(board.tokensTotal, 4u);
    EXPECT_EQ(board.tokens5Count, 1u);
    EXPECT_EQ(board.tokens10Count, 1u);
}

TEST_F(BoardLevel, CountsLimitsAndWeightsFromALevelAreBounded)
{
    struct Case {
        const char* timeLimit;
        const char* tokens;
        uint32_t prob;
        uint32_t expectedLimit;
        size_t expectedQueue;
        uint32_t expectedWeight;
        bool logged;
    };
    const Case cases[] = {
        {"90", "300", 100, 90000u, 900, 100, false},
        // 4294968 s is 704 ms once multiplied in 32 bits.
        {"4294968", "4294967295", 4294967295u, mz::Board::kMaxTimeLimit, 3 * mz::Board::kMaxTokens,
         mz::BallGenerator::kMaxWeight, true},
        {"2147484", "1001", 10001, mz::Board::kMaxTimeLimit, 3 * mz::Board::kMaxTokens, mz::BallGenerator::kMaxWeight,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLimit);
        mz::Board& board = rules.MakeBoard(2, 2);
        core::ptr<Level> level = MakeLevel("1111;0000;0000", {{"time_limit", c.timeLimit},
                                                               {"tokens_count", c.tokens},
                                                               {"tokens5_count", c.tokens},
                                                               {"tokens10_count", c.tokens}});
        level->SetBonus("remove_row", LevelBonus("remove_row", c.prob, 0));
        test_support::LogCapture log;
        board.SetLevel(level);
        EXPECT_EQ(board.timeLimit, c.expectedLimit);
        EXPECT_EQ(board.tokenQueue.size(), c.expectedQueue);
        EXPECT_EQ(board.tokensTotal, uint32_t(c.expectedQueue));
        EXPECT_EQ(board.generator.kinds.at(12).weight, c.expectedWeight);
        // The bag stays within 28 kinds times the largest weight.
        EXPECT_LE(board.generator.bag.size(), 28u * mz::BallGenerator::kMaxWeight);
        // Every cut case logs the same text.
        EXPECT_EQ(log.ContainsText("cut to it"), c.logged);
    }
    // Added time stops at the top instead of wrapping.
    mz::Board& board = rules.MakeBoard(2, 2);
    board.SetLevel(MakeLevel("1111;0000;0000", {{"time_limit", "2147483"}}));
    // 2147483 s is 2147483000 ms and is kept as it is.
    EXPECT_EQ(board.timeLimit, 2147483000u);
    board.AddTime(0, 0);
    // AddTime raises the limit to kMaxTimeLimit, and a second call leaves it there.
    EXPECT_EQ(board.timeLimit, mz::Board::kMaxTimeLimit);
    board.AddTime(1, 0);
    EXPECT_EQ(board.timeLimit, mz::Board::kMaxTimeLimit);
}

TEST_F(BoardLevel, TheFivePartsOfTheMap)
{
    mz::Board& board = rules.MakeBoard(2, 2);
    // The five parts are area, emitters, plates, balls and locks, each read row by row on the 2x2
    // board.
    core::ptr<Level> level = MakeLevel("1110;1000;0230;0a00;0100");
    level->SetId(4);
    board.SetLevel(level);

    EXPECT_TRUE(board.cells.At(0, 0).active);
    EXPECT_TRUE(board.cells.At(1, 0).active);
    EXPECT_TRUE(board.cells.At(0, 1).active);
    // The area part 1110 makes the last cell, (1,1), a hole.
    EXPECT_FALSE(board.cells.At(1, 1).active);
    EXPECT_TRUE(board.cells.At(0, 0).emitter);
    EXPECT_FALSE(board.cells.At(1, 0).emitter);
    // The plate part 0230 gives plates of 2 and 3, so both sums start at 5.
    EXPECT_EQ(board.cells.At(1, 0).plate, 2);
    EXPECT_EQ(board.cells.At(0, 1).plate, 3);
    EXPECT_EQ(board.cells.At(1, 1).x, 1);
    EXPECT_EQ(board.cells.At(1, 1).y, 1);
    EXPECT_EQ(board.platesTotal, 5u);
    EXPECT_EQ(board.platesLeft, 5u);

    // The balls part puts 'a' at (1,0), and the locks part 0100 locks that cell.
    const core::ptr<mz::Ball> bad = board.balls.At(1, 0);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->kind, 11u);
    EXPECT_TRUE(bad->locked);
    // The preplaced ball targets its own cell, so it has no pending move.
    EXPECT_EQ(bad->targetX, 1);
    EXPECT_EQ(bad->targetY, 0);
    // Announced once as a special ball and once as a locked one.
    EXPECT_EQ(board.announced, (std::list<core::ptr<mz::Ball>>{bad, bad}));
    // The published level_id is the level's id, 4, plus one.
    EXPECT_EQ(core::Singleton<core::Context>::Instance()->Get("level_id").AsInt32(), 5);
}

TEST_F(BoardLevel, PreplacedBallsAndLocksNeedTheirParts)
{
    struct Case {
        const char* map;
        Rows picture;
        size_t announced;
    };
    const Case cases[] = {
        {"1111;0000;0000", {"..", ".."}, 0},
        {"1111;0000;0000;1200", {"12", ".."}, 0},            // colours are not announced
        {"1111;0000;0000;1200;1001", {"L2", ".."}, 1},       // a lock on an empty cell does nothing
        {"1111;0000;0000;10e0;1", {"L.", "?."}, 2},          // short parts read '0' beyond their end
        {"1111;0000;0000;1z9A", {"1.", "..", }, 0},          // no ball for unknown characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        mz::Board& board = rules.MakeBoard(2, 2);
        test_support::LogCapture log;
        board.SetLevel(MakeLevel(c.map));
        EXPECT_EQ(Picture(board), c.picture);
        EXPECT_EQ(board.announced.size(), c.announced);
        // Only the case with unknown characters checks the log. '9' there makes no ball either.
        if (std::string(c.map).find('z') != std::string::npos) {
            EXPECT_TRUE(log.Contains("creating preplaced ball z"));
            EXPECT_TRUE(log.Contains("creating preplaced ball A"));
        }
    }
}

TEST_F(BoardLevel, MissingOrShortLayoutPartsReadAsZero)
{
    struct Case {
        const char* name;
        const char* map;
        Rows picture;
        bool error;
    };
    const Case cases[] = {
        {"whole", "1111;0100;0001", {".E", ".."}, false},
        {"short area", "11;1100;0000", {"EE", "##"}, true},
        {"no plate part", "1111;0000", {"..", ".."}, true},
        {"no map at all", "", {"##", "##"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = rules.MakeBoard(2, 2);
        test_support::LogCapture log;
        board.SetLevel(MakeLevel(c.map));
        // Cells beyond a short area read as holes. A missing or short part logs the error even
        // when the picture does not change.
        EXPECT_EQ(Picture(board), c.picture);
        EXPECT_EQ(log.Contains("Error: level map too short"), c.error);
    }
}

TEST_F(BoardLevel, APlateOnAHoleCountsInThePlateSums)
{
    mz::Board& board = rules.MakeBoard(2, 1);
    // The area 10 makes (1,0) a hole, yet its plate 2 joins the plate 1 at (0,0), for 3 in all.
    board.SetLevel(MakeLevel("10;00;12"));
    EXPECT_EQ(board.platesTotal, 3u);
    EXPECT_EQ(board.platesLeft, 3u);
}

TEST_F(BoardLevel, WithoutALevelTheBoardKeepsItsCellsAndKinds)
{
    mz::Board& board = rules.MakeBoard(2, 2);
    board.SetLevel(MakeLevel("1110;0000;0000", {{"colors", "2"}, {"time_limit", "90"}}));
    test_support::LogCapture log;
    // A null level logs that none was found and changes neither the cells nor the kinds.
    board.SetLevel(core::ptr<Level>());
    EXPECT_TRUE(log.Contains("No valid level found"));
    EXPECT_FALSE(log.Contains("found valid level"));
    EXPECT_FALSE(board.cells.At(1, 1).active);
    EXPECT_EQ(board.generator.kinds.at(2).weight, 100u);
    // The time limit reads 30000 ms, not the 90000 the previous level set.
    EXPECT_EQ(board.timeLimit, 30000u);
}

TEST_F(BoardLevel, AResetLeavesNothingOfThePreviousPlay)
{
    mz::Board& board = rules.MakeBoard(3, 3);
    board.SetLevel(MakeLevel("111111111;000000000;000000000;000000000"));
    level_test::Draw(board, {"111", "222", "333"});
    // Every piece of play state is set first, so that each check below shows Reset clearing it.
    board.score = 70;
    board.beams.push_back(mz::Board::Beam{1, 1, 1, 0});
    board.waves.push_back(mz::SpreadWave(1, 1, &board));
    board.reshuffling = true;
    board.reshuffleBalls.push_back(board.balls.At(0, 0));
    board.MarkCell(2, 2);
    board.announced.push_back(board.balls.At(1, 1));
    board.levelOver = board.won = true;

    // SetNow fixes the clock so that the restart times can be compared.
    level_test::SetNow(5000);
    board.Reset();
    EXPECT_EQ(Picture(board), (Rows{"...", "...", "..."}));
    EXPECT_EQ(board.score, 0u);
    EXPECT_TRUE(board.beams.empty());
    EXPECT_TRUE(board.waves.empty());
    EXPECT_FALSE(board.reshuffling);
    EXPECT_TRUE(board.reshuffleBalls.empty());
    EXPECT_EQ(board.groupCount, 0u);
    EXPECT_FALSE(board.groupMask.At(2, 2));
    EXPECT_TRUE(board.announced.empty());
    EXPECT_FALSE(board.levelOver);
    EXPECT_FALSE(board.won);
    // Both the start time and the last fall step take the clock at the reset, 5000.
    EXPECT_EQ(board.startTime, 5000u);
    EXPECT_EQ(board.lastFallStep, 5000u);
    // The minimum group size is 3 after a reset.
    EXPECT_EQ(board.minGroupSize, 3u);
}

TEST_F(BoardLevel, APreviewBoardPublishesNoLevelNumber)
{
    // A known value is put into the context first, so that an unchanged value can be seen.
    core::Singleton<core::Context>::Instance()->Set("level_id", Value(-7));
    mz::Board& board = rules.MakeBoard(2, 2, true);
    core::ptr<Level> level = MakeLevel("1111;0000;0000");
    level->SetId(4);
    board.SetLevel(level);
    // level_id keeps -7 rather than becoming 5 as in TheFivePartsOfTheMap.
    EXPECT_EQ(core::Singleton<core::Context>::Instance()->Get("level_id").AsInt32(), -7);
}

} // namespace
