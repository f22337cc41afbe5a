// The frame update: fall steps and gliding, pause, the play clock and its
// published values, the time-out, the win with its time bonus paid in
// parts, ghosts dropped, plate hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mz/board/board.h"
#include "tests/mz/board/level_test_support.h"
#include "oru/core/context.h"
#include "oru/game/sprite.h"
#include "oru/xml/xml_parse.h"
#include <tinyxml.h>

namespace {

using level_test::CountStarted;
using level_test::Draw;
using level_test::Picture;
using level_test::Rows;
using level_test::SetNow;

Value Published(const std::string& name)
{
    return core::Singleton<core::Context>::Instance()->Get(name);
}

// A ball whose sprite has the idle animations, so the one playing can be
// read back. Kinds alternate like a chessboard: no groups, no highlight.
core::ptr<mz::Ball> AnimatedBall(mz::Board& board, int x, int y)
{
    TiXmlDocument document("sprite");
    EXPECT_TRUE(core::ParseXml(document, "<sprite><animation name=\"default\" default=\"true\"/>"
                                         "<animation name=\"lightwave\"/><animation name=\"random\"/></sprite>"));
    const core::ptr<game::Sprite> sprite(new game::Sprite(document.FirstChildElement("sprite")));
    return level_test::PutBall(
        board, x, y,
        core::ptr<mz::Ball>(new mz::Ball(sprite, math::Vector2(level_test::kCell, level_test::kCell), 1 + (x + y) % 2)));
}

// The animation each ball plays, row by row: 'l' lightwave, 'r' random,
// 'd' default.
Rows Animations(const mz::Board& board)
{
    Rows rows(board.balls.height, std::string(board.balls.width, '.'));
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y)
            if (const core::ptr<mz::Ball>& ball = board.balls.columns[x][y])
                rows[y][x] = ball->sprite->GetAnimationName()[0];
    return rows;
}

class BoardUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        rules.SetConfig("fall_delay", 300);
        rules.SetConfig("bonus_animation_length", 1000);
        rules.SetConfig("bonus_animation_emissions_count", 10);
    }

    // Frames at the times given.
    static void RunAt(mz::Board& board, std::initializer_list<uint32_t> times)
    {
        for (uint32_t time : times) {
            SetNow(time);
            board.Update();
        }
    }

    level_test::Rules rules;
};

TEST_F(BoardUpdate, BallsGlideBetweenFallStepsAndLandAtTheNext)
{
    mz::Board& board = rules.MakeBoard(1, 3);   // made at 1000
    Draw(board, {"1", ".", "."});
    RunAt(board, {1051});                      // a fall step plans the move
    EXPECT_EQ(board.balls.At(0, 0)->targetY, 1);
    RunAt(board, {1076});                      // half of the next 50 ms
    EXPECT_FLOAT_EQ(board.fallProgress, 0.5f);
    EXPECT_FLOAT_EQ(board.balls.At(0, 0)->drawOffset.y, 5.0f);
    EXPECT_TRUE(board.ballsFalling);
    RunAt(board, {1102});
    EXPECT_EQ(Picture(board), (Rows{".", "1", "."}));
    EXPECT_FLOAT_EQ(board.balls.At(0, 1)->drawOffset.y, 0.0f);
}

TEST_F(BoardUpdate, APausedBoardKeepsFallingWhileItsClockStands)
{
    mz::Board& board = rules.MakeBoard(1, 4);
    Draw(board, {"1", ".", ".", "."});
    RunAt(board, {1100});
    EXPECT_EQ(Published("game_time").AsUInt32(), 100u);
    board.Pause();
    RunAt(board, {1200, 1300, 1400});
    EXPECT_EQ(Picture(board), (Rows{".", ".", ".", "1"}));
    EXPECT_EQ(Published("game_time").AsUInt32(), 100u);
    board.Resume();
    RunAt(board, {1500});
    EXPECT_EQ(board.elapsed, 200u);
}

TEST_F(BoardUpdate, ABallDropSoundPlaysOncePerStepInWhichBallsCameToRest)
{
    mz::Board& board = rules.MakeBoard(2, 3);
    Draw(board, {"11", "..", ".."});
    RunAt(board, {1051, 1102});
    EXPECT_EQ(CountStarted("ball_drop"), 0);   // the balls still move on
    RunAt(board, {1153});
    EXPECT_EQ(CountStarted("ball_drop"), 1);
    RunAt(board, {1204});
    EXPECT_EQ(CountStarted("ball_drop"), 1);
}

TEST_F(BoardUpdate, AGhostLeavesAtTheFirstFallStepAfterItsLifetime)
{
    mz::Board& board = rules.MakeBoard(1, 3);
    Draw(board, {"1", "G", "."});   // the ghost made at 1000 lives 300 ms
    RunAt(board, {1300});
    EXPECT_EQ(Picture(board), (Rows{"1", "G", "."}));
    RunAt(board, {1330, 1351});
    EXPECT_EQ(Picture(board), (Rows{"1", ".", "."}));
    EXPECT_EQ(board.balls.At(0, 0)->targetY, 1);
}

TEST_F(BoardUpdate, TheTimeRunsOutOneMillisecondAfterTheLimit)
{
    mz::Board& board = rules.MakeBoard(4, 1);
    Draw(board, {"1212"});
    board.timeLimit = 5000;
    RunAt(board, {6000});
    // A beam sent just before the end, as a row remover sends it.
    mz::Board::Beam beam;
    beam.x = 0;
    beam.y = 0;
    beam.dx = 1;
    beam.dy = 0;
    board.beams.push_back(beam);
    EXPECT_FALSE(board.levelOver);
    EXPECT_EQ(board.timeLeft, 0u);
    EXPECT_FLOAT_EQ(Published("game_time_progress").AsFloat(), 0.0f);
    RunAt(board, {6001});
    EXPECT_TRUE(board.levelOver);
    EXPECT_FALSE(board.won);
    EXPECT_EQ(board.timeLeft, 0u);   // never a wrapped time

    // After the time-out: no win, no bonus, the bar stays empty, and the
    // beam ends with the level: the score at the end is final.
    board.CheckLevelComplete();
    EXPECT_FALSE(board.won);
    RunAt(board, {6100, 6200, 6300});
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(Picture(board), (Rows{"1212"}));
    EXPECT_EQ(CountStarted("bonus_score"), 0);
    EXPECT_FLOAT_EQ(Published("game_time_progress").AsFloat(), 0.0f);
}

TEST_F(BoardUpdate, AWinPaysTheTimeLeftInPartsWhileTheBarDrains)
{
    mz::Board& board = rules.MakeBoard(3, 1);
    Draw(board, {"111"});
    board.cells.At(0, 0).plate = 1;
    board.platesTotal = board.platesLeft = 1;
    board.timeLimit = 10000;
    RunAt(board, {7000});                       // 40 % of the time left
    EXPECT_NEAR(Published("game_time_progress").AsFloat(), 0.4f, 1e-6);
    board.Click(level_test::CellCentre(1, 0));
    ASSERT_TRUE(board.won);
    EXPECT_EQ(board.timeBonus, 4000u);
    EXPECT_EQ(board.score, 30u);

    float last = 1.0f;
    for (uint32_t t = 7001; t < 8300; t += 101) {
        RunAt(board, {t});
        const float progress = Published("game_time_progress").AsFloat();
        EXPECT_LE(progress, last);
        EXPECT_GE(progress, 0.0f);
        last = progress;
    }
    EXPECT_FLOAT_EQ(last, 0.0f);
    EXPECT_EQ(CountStarted("bonus_score"), 10);
    EXPECT_EQ(board.score, 4030u);
    for (const level_test::Started& started : level_test::StartedLog()) {
        if (started.tag == "bonus_score") {
            EXPECT_EQ(started.text, "400");
        }
    }
    // Checked again: no second win, no second bonus.
    board.CheckLevelComplete();
    EXPECT_EQ(board.timeBonus, 4000u);
    RunAt(board, {9000, 9200});
    EXPECT_EQ(board.score, 4030u);
}

// The parts rise inside the win panel, which stands at 180, 130 to 620, 450
// while they are paid: each part's text (at most five digits of 15 px,
// centred on its point, from 5 px to 30 px below it at its largest, rising
// 36 px) stays right of the panel's figures, which end at 510, clear of its
// lines of words above 256 and inside its frame; spread as the time drains, and a line of text apart when there is
// room for it.
TEST_F(BoardUpdate, BonusPartsRiseApartInsideTheWinPanel)
{
    const struct {
        uint32_t playedTenths, parts;
        float first, step;
    } cases[] = {
        {1, 2, 301.0f, 49.5f},          // 90 % left: spread as the time bar drains
        {9, 2, 360.0f, 40.0f},          // 10 % left: a line apart, above the bottom
        {1, 5, 290.0f, 27.5f},          // five parts fill the column
        {6, 10, 290.0f, 110.0f / 9},    // ten parts closer than a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playedTenths << " tenths, " << c.parts << " parts");
        SetNow(1000);
        rules.SetConfig("bonus_animation_emissions_count", c.parts);
        mz::Board& board = rules.MakeBoard(2, 1);
        board.timeLimit = 10000;
        RunAt(board, {1000 + 1000 * c.playedTenths});
        board.CheckLevelComplete();   // no plates: won
        ASSERT_TRUE(board.won);
        for (uint32_t t = 1001 + 1000 * c.playedTenths; t < 3000 + 1000 * c.playedTenths; t += 16)
            RunAt(board, {t});
        std::vector<math::Vector2> texts;
        for (const level_test::Started& started : level_test::StartedLog())
            if (started.tag == "bonus_score")
                texts.push_back(started.position);
        ASSERT_EQ(texts.size(), c.parts);
        for (size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(texts[k].y, c.first + c.step * float(k), 0.01f);
            EXPECT_GE(texts[k].x - 42.0f, 510.0f + 4.0f);   // right of the figures
            EXPECT_LE(texts[k].x + 42.0f, 620.0f - 8.0f);
            EXPECT_GE(texts[k].y + 5.0f - 36.0f, 256.0f);
            EXPECT_LE(texts[k].y + 30.0f, 450.0f - 8.0f);
        }
        level_test::StartedLog().clear();
    }
}

TEST_F(BoardUpdate, BonusSettingsAtTheirEdges)
{
    struct Case {
        const char* name;
        uint32_t length, emissions, timeLimit;
        uint32_t bonus, paid;
        int texts;
    };
    const Case cases[] = {
        {"a count-down of length 0 pays all at once", 0, 10, 10000, 4000, 4000, 1},
        {"0 emissions count as one", 1000, 0, 10000, 4000, 4000, 1},
        {"a time limit of 0 pays nothing", 1000, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNow(1000);
        rules.SetConfig("bonus_animation_length", c.length);
        rules.SetConfig("bonus_animation_emissions_count", c.emissions);
        mz::Board& board = rules.MakeBoard(2, 1);
        board.timeLimit = c.timeLimit;
        RunAt(board, {c.timeLimit == 0 ? 1000u : 7000u});
        EXPECT_FALSE(std::isnan(Published("game_time_progress").AsFloat()));
        board.CheckLevelComplete();   // no plates: won
        ASSERT_TRUE(board.won);
        EXPECT_EQ(board.timeBonus, c.bonus);
        for (uint32_t t = 7001; t < 9000; t += 101)
            RunAt(board, {t});
        EXPECT_EQ(board.score, c.paid);
        EXPECT_EQ(CountStarted("bonus_score"), c.texts);
        EXPECT_FALSE(std::isnan(Published("game_time_progress").AsFloat()));
        level_test::StartedLog().clear();
    }
}

TEST_F(BoardUpdate, PlateHintsTurnStrongWhenFewPlatesAreLeft)
{
    rules.SetConfig("highlight_threshold", 3);
    rules.SetConfig("highlight2_threshold", 2);
    mz::Board& board = rules.MakeBoard(4, 1);
    // Hint pictures told apart by their size.
    auto& res = const_cast<mz::BoardResources&>(mz::Board::Resources());
    res.highlightSprite = core::ptr<game::Sprite>(new game::Sprite());
    res.highlightSprite->SetSize(math::Vector2(1, 1));
    res.highlight2Sprite = core::ptr<game::Sprite>(new game::Sprite());
    res.highlight2Sprite->SetSize(math::Vector2(2, 2));
    auto width = [&](int x) {
        const core::ptr<game::Sprite>& hint = board.hintSprites.At(x, 0);
        return hint ? hint->right - hint->left : 0.0f;
    };

    for (int x = 0; x < 3; ++x)
        board.cells.At(x, 0).plate = 1;
    board.CheckLevelComplete();   // three plated cells: no hints yet
    EXPECT_FALSE(board.plateHintsShown);

    board.cells.At(0, 0).plate = 0;
    board.CheckLevelComplete();
    EXPECT_TRUE(board.plateHintsShown);
    EXPECT_FALSE(board.strongPlateHints);
    EXPECT_EQ(width(0), 0.0f);
    EXPECT_EQ(width(1), 1.0f);
    EXPECT_FLOAT_EQ(board.hintSprites.At(2, 0)->left, 20.0f);
    const core::ptr<game::Sprite> kept = board.hintSprites.At(2, 0);
    board.CheckLevelComplete();
    EXPECT_EQ(board.hintSprites.At(2, 0), kept);

    board.cells.At(1, 0).plate = 0;
    board.CheckLevelComplete();
    EXPECT_TRUE(board.strongPlateHints);
    EXPECT_EQ(width(1), 0.0f);
    EXPECT_EQ(width(2), 2.0f);

    board.cells.At(2, 0).plate = 0;
    board.CheckLevelComplete();
    EXPECT_TRUE(board.won);
    EXPECT_FALSE(board.plateHintsShown);
}

TEST_F(BoardUpdate, ALightWaveSweepsTheAntiDiagonalsAfterAnIdleTime)
{
    rules.SetConfig("lightwave_threshold", 500);
    rules.SetConfig("lightwave_period", 5000);
    rules.SetConfig("lightwave_step_time", 100);
    mz::Board& board = rules.MakeBoard(3, 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            AnimatedBall(board, x, y);

    RunAt(board, {5000});   // not more than the period since the last start
    EXPECT_EQ(Animations(board), (Rows{"ddd", "ddd", "ddd"}));
    RunAt(board, {5001});
    EXPECT_TRUE(board.lightwaveActive);
    EXPECT_EQ(Animations(board), (Rows{"ldd", "ddd", "ddd"}));
    RunAt(board, {5050, 5101});
    EXPECT_EQ(Animations(board), (Rows{"ldl", "dld", "ldd"}));
    RunAt(board, {5201, 5301});   // diagonals 2 and 3 lie past the 3 by 3 board's half
    EXPECT_FALSE(board.lightwaveActive);
    EXPECT_EQ(board.lastLightwaveStart, 5001u);

    // A highlighted ball is left alone.
    board.balls.At(0, 0)->PlayAnimation("default");
    board.balls.At(0, 0)->over = true;
    board.lightwaveIndex = 0;
    board.LightwaveStep();
    EXPECT_EQ(Animations(board)[0], "ddl");
}

TEST_F(BoardUpdate, IdleAnimationsWithAPeriodOfZeroNeverRun)
{
    mz::Board& board = rules.MakeBoard(2, 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            AnimatedBall(board, x, y);
    for (uint32_t t = 1100; t < 20000; t += 700)
        RunAt(board, {t});
    EXPECT_EQ(Animations(board), (Rows{"dd", "dd"}));

    // With a period, a random ball plays "random" now and then.
    board.randomAnimationsPeriod = 100;
    for (uint32_t t = 20000; t < 22000; t += 150)
        RunAt(board, {t});
    bool played = false;
    for (const std::string& row : Animations(board))
        played = played || row.find('r') != std::string::npos;
    EXPECT_TRUE(played);
}

TEST_F(BoardUpdate, APreviewBoardPublishesNothing)
{
    core::Singleton<core::Context>::Instance()->Set("game_time", Value(7u));
    mz::Board& board = rules.MakeBoard(2, 1, true);
    RunAt(board, {1500});
    EXPECT_EQ(Published("game_time").AsUInt32(), 7u);
}

} // namespace
