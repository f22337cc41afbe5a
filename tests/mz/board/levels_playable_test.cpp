// The shipped level set, played on the real board: a greedy bot with a fixed
// seed must clear most of every level's plates within its time limit, so no
// level is stuck from the start, and the tutorial falls to its three known
// clicks whatever the random fill. Game time is driven by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "mz/board/board.h"
#include "mz/board/board_rules.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/memory_stream.h"
#include "settings/level_set.h"
#include "tests/mz/board/level_test_support.h"

namespace {

using level_test::CellCentre;
using level_test::SetNow;

std::string ReadSourceFile(const std::string& name)
{
    std::ifstream in(std::string(ORU_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string text = ReadSourceFile("data/levels.xml");
        ASSERT_FALSE(text.empty()) << "data/levels.xml is missing";
        set.LoadFromStream(core::ptr<io::IStream>(new io::MemoryStream(text)));
        ASSERT_EQ(set.GetCount(), 30u);
        // The board keys as the game ships them, in place of the test
        // folder's own.
        std::istringstream defaults(ReadSourceFile("data/defaults.cfg"));
        for (std::string line; std::getline(defaults, line);) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos)
                continue;
            const std::string key = core::Trim(line.substr(0, eq));
            const std::string value = core::Trim(line.substr(eq + 1));
            if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
                rules.SetConfig(key, core::ToUInt(value));
        }
    }

    mz::Board& StartLevel(uint32_t id, uint32_t seed)
    {
        core::Singleton<core::Random>::Instance()->Seed(seed);
        mz::Board& board = rules.MakeBoard(22, 16);
        board.SetLevel(set.GetLevel(id));
        return board;
    }

    void PlayUntil(mz::Board& board, uint32_t until)
    {
        for (; now_ <= until; now_ += kFrame) {
            SetNow(now_);
            board.Update();
        }
    }

    // What a click at the cell would clear: plate levels under the balls it
    // removes, a little for unlocking, and the group's size to break ties.
    // Read through the board's own hover marking, which acts for nothing.
    // The cells of a plain ball's group are noted in seen: any of them
    // would mark the same group.
    static double ClickValue(mz::Board& board, int x, int y, std::vector<bool>& seen)
    {
        const bool plain = board.balls.columns[x][y]->kind >= 1 && board.balls.columns[x][y]->kind <= 8;
        const uint32_t oldMin = board.minGroupSize;
        board.previewMode = true;
        const math::Vector2 point = CellCentre(x, y);
        board.pointerX = point.x;
        board.pointerY = point.y;
        const bool valid = board.ProcessPointer(point, true) && board.groupCount >= board.minGroupSize;
        double value = 0.0;
        if (valid || plain) {
            for (unsigned cx = 0; cx < board.balls.width; ++cx)
                for (unsigned cy = 0; cy < board.balls.height; ++cy) {
                    if (!board.groupMask.columns[cx][cy])
                        continue;
                    if (plain)
                        seen[cx * board.balls.height + cy] = true;
                    if (!valid)
                        continue;
                    const core::ptr<mz::Ball>& ball = board.balls.columns[cx][cy];
                    if (ball && ball->locked)
                        value += 2.0;
                    else if (board.cells.columns[cx][cy].plate > 0)
                        value += 10.0;
                    value += 0.01;
                }
        }
        mz::rules::ClearMarks(board);
        board.minGroupSize = oldMin;
        board.previewMode = false;
        return value;
    }

    // A plain ball with no neighbour of its kind is no group: the common
    // case, answered without asking the board.
    static bool Alone(const mz::Board& board, int x, int y)
    {
        const uint32_t kind = board.balls.columns[x][y]->kind;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= int(board.balls.width) || ny >= int(board.balls.height))
                continue;
            const core::ptr<mz::Ball>& other = board.balls.columns[nx][ny];
            if (other && other->kind == kind)
                return false;
        }
        return true;
    }

    // Clicks a token, as a player picks them up at once, or else the best
    // cell on the board; false when nothing is worth a click.
    static bool GreedyClick(mz::Board& board)
    {
        for (int x = 0; x < int(board.balls.width); ++x)
            for (int y = 0; y < int(board.balls.height); ++y) {
                const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
                if (ball && ball->kind == mz::rules::kTokenKind && ball->targetX == x && ball->targetY == y) {
                    board.Click(CellCentre(x, y));
                    return true;
                }
            }
        double best = 0.0;
        int bx = -1, by = -1;
        std::vector<bool> seen(size_t(board.balls.width) * board.balls.height, false);
        for (int x = 0; x < int(board.balls.width); ++x)
            for (int y = 0; y < int(board.balls.height); ++y) {
                const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
                if (!ball || ball->kind == mz::rules::kGhostKind || ball->kind == mz::rules::kTokenKind ||
                    seen[size_t(x) * board.balls.height + size_t(y)])
                    continue;
                if (ball->kind >= 1 && ball->kind <= 8 && Alone(board, x, y))
                    continue;
                const double value = ClickValue(board, x, y, seen);
                if (value > best) {
                    best = value;
                    bx = x;
                    by = y;
                }
            }
        if (bx < 0)
            return false;
        board.Click(CellCentre(bx, by));
        return true;
    }

    static constexpr uint32_t kFrame = 25;
    // A brisk player's pace between clicks.
    static constexpr uint32_t kThinkTime = 500;

    LevelSet set;
    level_test::Rules rules;
    uint32_t now_ = 1000;
};

TEST_F(ShippedLevels, TheTutorialIsWonByItsThreeClicksWhateverTheFill)
{
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        now_ = 1000;
        SetNow(now_);
        mz::Board& board = StartLevel(0, seed);
        ASSERT_EQ(board.platesTotal, 9u);
        PlayUntil(board, 1000 + 500 * seed);
        const int clicks[3][2] = {{3, 15}, {10, 15}, {17, 15}};
        for (const auto& click : clicks) {
            EXPECT_FALSE(board.won) << "seed " << seed;
            board.Click(CellCentre(click[0], click[1]));
            PlayUntil(board, now_ + 300);
        }
        EXPECT_TRUE(board.won) << "seed " << seed << ": " << board.platesLeft << " plates left";
    }
}

// One episode of ten levels per test, so that the episodes run side by side.
class ShippedEpisode : public ShippedLevels, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ShippedEpisode, AGreedyBotClearsMostPlatesOfEveryLevelInTime)
{
    for (uint32_t id = GetParam() * 10; id < GetParam() * 10 + 10; ++id) {
        now_ = 1000;
        SetNow(now_);
        mz::Board& board = StartLevel(id, 1234 + id);
        ASSERT_GT(board.platesTotal, 0u) << "level " << id;
        uint32_t lastClick = now_, clicks = 0;
        const uint32_t end = now_ + board.timeLimit + 1000;
        while (!board.levelOver && now_ < end) {
            PlayUntil(board, now_);
            if (!board.ballsFalling && now_ - lastClick >= kThinkTime && GreedyClick(board)) {
                lastClick = now_;
                ++clicks;
            }
        }
        const double cleared = 1.0 - double(board.platesLeft) / double(board.platesTotal);
        std::printf("level %2u %-10s plates %3u cleared %5.1f%% %s in %5.1f s, %u clicks\n", id,
                    set.GetLevel(id)->Get("background").ToString().c_str(), board.platesTotal, 100.0 * cleared,
                    board.won ? "won " : "lost", double(board.elapsed) / 1000.0, clicks);
        EXPECT_GE(cleared, 0.6) << "level " << id << " \"" << set.GetLevel(id)->GetName() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Episodes, ShippedEpisode, ::testing::Values(0u, 1u, 2u));

} // namespace
