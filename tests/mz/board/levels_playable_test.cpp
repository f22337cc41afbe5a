// The shipped level set, played on the real board by three players at a
// person's pace: one click every 1.5 s of game time once nothing falls (a
// slower one every 3 s), no power-ups and no clicks on tokens (they fall out
// of the board), many seeds a level. The casual player, and the slower one
// the same way, clicks the largest group of three or more (a special ball's
// counting what it would clear), groups over plates first; the stronger one
// what clears the most plates. The measured curve must hold: the first
// episode is won nearly always by the two faster players and three times in
// four by the slower one, and from its second level to its last the share of
// the clock a win uses climbs, from about a quarter to over two fifths, its
// last three levels well above its first three, never won in a few sweeps, by a last-plate hunt whose luck decides the time, or by the
// sweeping balls more than the player's groups; the later episodes, by the
// casual player, each won between its floor and its ceiling, still more
// often than not but not always, the second's first level no cliff after
// the first's last, with less time left from one episode to
// the next; no level is much harder than the one after next, and a player
// who wins every level earns a first power-up level every two or three
// levels. The tutorial falls to its three known clicks whatever the random
// fill. PacedGame time is driven by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "oru/xml/xml_parse.h"
#include "settings/level_set.h"
#include "settings/powerup_definition.h"
#include "tests/mz/board/level_test_support.h"

// The sanitizer build: gcc names it, clang answers through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LEVELS_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEVELS_UNDER_SANITIZER 1
#endif
#endif

namespace {

using level_test::CellCentre;
using level_test::SetNow;

std::string ReadSourceFile(const std::string& name)
{
    std::ifstream in(std::string(ORU_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The model players: the casual one clicks the largest group over plates,
// the stronger one what clears the most plates, the slower one chooses as
// the casual one but takes twice as long over each click.
enum class Player { kCasual, kStrong, kSlow };

const char* PlayerName(Player player)
{
    switch (player) {
    case Player::kCasual:
        return "casual";
    case Player::kStrong:
        return "stronger";
    case Player::kSlow:
        return "slower";
    }
    return "";
}

// One game of a model player.
struct PacedGame {
    bool won = false;
    uint32_t timeLeft = 0;    // ms, 0 for a loss
    uint32_t timeUsed = 0;    // ms of game time until the win, 0 for a loss
    uint32_t clicks = 0;
    uint32_t specialClicks = 0;   // of them, on special balls
    uint32_t tokens = 0;      // value collected, paid only on a win
    uint32_t platesLeft = 0;
    uint32_t rimPlatesLeft = 0;   // of them, on cells with fewer than four neighbours
    bool lastOnRim = false;       // a won game's last plate lay on such a cell
};

// How often the levels of one episode must be won: every level at least
// floor, the episode's games together at most ceiling.
struct Band {
    uint32_t first = 0;   // level ids first to last
    uint32_t last = 0;
    double floor = 0.0;
    double ceiling = 1.0;
};

constexpr Band kBands[] = {
    {0, 9, 0.90, 1.00},
    {10, 19, 0.75, 0.90},
    {20, 29, 0.60, 0.80},
};

// From the second level of the first episode to its last, the share of the
// clock a win uses (the won games' median) climbs: from about a quarter at
// the first of them (a fifth to two fifths) to at least two fifths at the
// last, no level more than ten points below the highest before it. The
// slower player, who needs about 1.6 times as long, bounds the last level's
// clock: over half of it for the casual player leaves the slower one winning
// less than three times in four. No lucky board
// plays a level: the fastest quarter of the wins still uses a sixth of the
// clock, and a median win takes fifteen clicks.
constexpr uint32_t kFirstPacedLevel = 1;
constexpr uint32_t kLastPacedLevel = 9;
constexpr double kFirstShareLeast = 0.20;
constexpr double kFirstShareMost = 0.40;
constexpr double kLastShareLeast = 0.40;
constexpr double kShareDropMost = 0.10;
// The clock tightens over the episode, not only at its last level: the
// mean of the median shares of its last three levels lies at least ten
// points above that of its second to fourth.
constexpr uint32_t kEarlyLevels[] = {1, 2, 3};
constexpr uint32_t kLateLevels[] = {7, 8, 9};
constexpr double kLateRiseLeast = 0.10;
// The second episode's first level is the next step, not a wall: its
// median share at most ten points above the first episode's last, and the
// casual player wins it nearly always.
constexpr uint32_t kNextEpisodeLevel = 10;
constexpr double kNextShareRiseMost = 0.10;
constexpr double kNextFloor = 0.85;
constexpr double kFastestQuarterShareLeast = 1.0 / 6.0;
constexpr uint32_t kLeastClicks = 15;
// The slower player wins each of the first episode's levels at least three
// times in four. For every player the middle half of a level's wins lies
// within a quarter of the clock, so no hunt for a last plate decides the
// time, and special balls make at most two thirds of a median win's clicks.
constexpr double kSlowFloor = 0.75;
constexpr double kMiddleHalfSpanMost = 0.25;
constexpr double kSpecialShareMost = 2.0 / 3.0;

// The median of values, the upper one of an even count; 0 for none.
uint32_t Median(std::vector<uint32_t> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a level came to over its seeds.
struct LevelOutcome {
    uint32_t id = 0;
    std::string name;
    uint32_t timeLimit = 0;  // ms, as the level starts
    bool allOnRim = false;   // every plate of the level lies on the rim
    std::vector<PacedGame> games;

    uint32_t Wins() const
    {
        return uint32_t(std::count_if(games.begin(), games.end(), [](const PacedGame& g) { return g.won; }));
    }
    double WinRate() const { return double(Wins()) / double(games.size()); }
    // The won games' shares of the clock, fastest first.
    std::vector<double> Shares() const
    {
        std::vector<double> shares;
        for (const PacedGame& g : games)
            if (g.won)
                shares.push_back(double(g.timeUsed) / double(timeLimit));
        std::sort(shares.begin(), shares.end());
        return shares;
    }
    // The median share, the upper one of an even count; 0 for no win.
    double ShareMedian() const
    {
        const std::vector<double> shares = Shares();
        return shares.empty() ? 0.0 : shares[shares.size() / 2];
    }
    // The share a quarter of the wins at most come in under.
    double FastestQuarterShare() const
    {
        const std::vector<double> shares = Shares();
        return shares.empty() ? 0.0 : shares[shares.size() / 4];
    }
    // How much of the clock the middle half of the wins spans, from the
    // fastest quarter's share to the slowest quarter's.
    double MiddleHalfSpan() const
    {
        const std::vector<double> shares = Shares();
        return shares.empty() ? 0.0 : shares[3 * shares.size() / 4] - shares[shares.size() / 4];
    }
    // The median over the wins of the share of their clicks made on
    // special balls.
    double SpecialShare() const
    {
        std::vector<double> shares;
        for (const PacedGame& g : games)
            if (g.won)
                shares.push_back(g.clicks == 0 ? 0.0 : double(g.specialClicks) / double(g.clicks));
        std::sort(shares.begin(), shares.end());
        return shares.empty() ? 0.0 : shares[shares.size() / 2];
    }
    // The median of the games' values.
    template <typename F>
    uint32_t Median(F value, bool winsOnly) const
    {
        std::vector<uint32_t> values;
        for (const PacedGame& g : games)
            if (g.won || !winsOnly)
                values.push_back(value(g));
        return ::Median(std::move(values));
    }
};

// The seeds and levels a run plays. LEVELS_PLAYABLE_SEED sets another first
// seed, to see that the curve is no accident of one seed set;
// LEVELS_PLAYABLE_LEVELS=first-last (from 1) plays only those levels,
// LEVELS_PLAYABLE_SEEDS times each when set, prints the time of every game
// and checks nothing, for tuning the level table.
struct RunOptions {
    uint32_t seedBase = 1234;
    uint32_t seeds = 0;   // games a level, 0 for the usual
    uint32_t first = 0;
    uint32_t last = 29;
    bool whole = true;
};

RunOptions ReadRunOptions()
{
    RunOptions run;
    if (const char* seed = std::getenv("LEVELS_PLAYABLE_SEED"))
        run.seedBase = uint32_t(std::strtoul(seed, nullptr, 10));
    if (const char* levels = std::getenv("LEVELS_PLAYABLE_LEVELS")) {
        unsigned first = 0, last = 0;
        if (std::sscanf(levels, "%u-%u", &first, &last) == 2 && first >= 1 && first <= last && last <= 30) {
            run.first = first - 1;
            run.last = last - 1;
            run.whole = false;
            if (const char* seeds = std::getenv("LEVELS_PLAYABLE_SEEDS"))
                run.seeds = uint32_t(std::strtoul(seeds, nullptr, 10));
        }
    }
    return run;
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
        now_ = 1000;
        SetNow(now_);
        core::Singleton<core::Random>::Instance()->Seed(seed);
        mz::Board& board = rules.MakeBoard(22, 16);
        board.SetLevel(set.GetLevel(id));
        return board;
    }

    void Frame(mz::Board& board)
    {
        now_ += kFrame;
        SetNow(now_);
        board.Update();
    }

    void PlayUntil(mz::Board& board, uint32_t until)
    {
        while (now_ < until)
            Frame(board);
    }

    // How much a player wants the click at the cell: nothing when it clears
    // no group. The casual player takes a group over plates before any
    // other, then the larger, its plated balls counted twice; the stronger
    // one the click that clears the most plates, then the larger. Read
    // through the board's own hover marking, which acts for nothing. A
    // plain ball's group is walked from the ball, and its cells are noted in
    // seen: any of them would mark the same group; a special ball's mark may
    // lie anywhere.
    static int ClickValue(mz::Board& board, Player player, int x, int y, std::vector<bool>& seen)
    {
        const int height = int(board.balls.height);
        const bool plain = board.balls.columns[x][y]->kind >= 1 && board.balls.columns[x][y]->kind <= 8;
        const uint32_t oldMin = board.minGroupSize;
        board.previewMode = true;
        const math::Vector2 point = CellCentre(x, y);
        board.pointerX = point.x;
        board.pointerY = point.y;
        const bool valid = board.ProcessPointer(point, true) && board.groupCount >= board.minGroupSize;
        int size = 0, plated = 0;
        auto count = [&](int cx, int cy) {
            ++size;
            if (board.cells.columns[cx][cy].plate > 0)
                ++plated;
        };
        if (plain) {
            std::vector<int> open{x * height + y};
            seen[size_t(x * height + y)] = true;
            while (!open.empty()) {
                const int cx = open.back() / height, cy = open.back() % height;
                open.pop_back();
                count(cx, cy);
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& step : steps) {
                    const int nx = cx + step[0], ny = cy + step[1];
                    if (nx < 0 || ny < 0 || nx >= int(board.balls.width) || ny >= height ||
                        seen[size_t(nx * height + ny)] || !board.groupMask.columns[nx][ny])
                        continue;
                    seen[size_t(nx * height + ny)] = true;
                    open.push_back(nx * height + ny);
                }
            }
        } else if (valid) {
            for (int cx = 0; cx < int(board.balls.width); ++cx)
                for (int cy = 0; cy < height; ++cy)
                    if (board.groupMask.columns[cx][cy])
                        count(cx, cy);
        }
        mz::rules::ClearMarks(board);
        board.minGroupSize = oldMin;
        board.previewMode = false;
        if (!valid)
            return 0;
        if (player == Player::kStrong)
            return 1000 * plated + size;
        return size + 2 * plated + (plated > 0 ? 1000 : 0);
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

    // Clicks the cell the player likes best; false when nothing clears.
    // special tells whether the click was on a special ball.
    static bool PersonClick(mz::Board& board, Player player, bool& special)
    {
        int best = 0, bx = -1, by = -1;
        std::vector<bool> seen(size_t(board.balls.width) * board.balls.height, false);
        for (int x = 0; x < int(board.balls.width); ++x)
            for (int y = 0; y < int(board.balls.height); ++y) {
                const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
                if (!ball || ball->kind == mz::rules::kGhostKind || ball->kind == mz::rules::kTokenKind ||
                    seen[size_t(x) * board.balls.height + size_t(y)])
                    continue;
                if (ball->kind >= 1 && ball->kind <= 8 && Alone(board, x, y))
                    continue;
                const int value = ClickValue(board, player, x, y, seen);
                if (value > best) {
                    best = value;
                    bx = x;
                    by = y;
                }
            }
        if (bx < 0)
            return false;
        const uint32_t kind = board.balls.columns[bx][by]->kind;
        special = kind < 1 || kind > 8;
        board.Click(CellCentre(bx, by));
        return true;
    }

    // Nothing moves, fades or sweeps: later frames would change nothing
    // until the next click.
    static bool Settled(const mz::Board& board)
    {
        if (board.ballsFalling || !board.beams.empty() || !board.waves.empty() || board.reshuffling)
            return false;
        for (int x = 0; x < int(board.balls.width); ++x)
            for (int y = 0; y < int(board.balls.height); ++y) {
                const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
                if (ball && (ball->kind == mz::rules::kGhostKind || ball->targetX != x || ball->targetY != y))
                    return false;
            }
        return true;
    }

    // A cell on the board's rim: fewer than four active neighbours.
    static bool OnRim(const mz::Board& board, int x, int y)
    {
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= int(board.cells.width) || ny >= int(board.cells.height) ||
                !board.cells.columns[nx][ny].active)
                return true;
        }
        return false;
    }

    PacedGame PlayLevel(uint32_t id, uint32_t seed, Player player)
    {
        mz::Board& board = StartLevel(id, seed);
        uint32_t lastClick = now_;
        const uint32_t end = now_ + board.timeLimit + 1000;
        std::vector<std::pair<int, int>> plated;   // before the latest click
        uint32_t clicks = 0, specialClicks = 0;
        const uint32_t clickEvery = player == Player::kSlow ? kSlowClickEvery : kClickEvery;
        while (!board.levelOver && now_ < end) {
            // A settled board only waits for the player: the frames until
            // the next click are skipped.
            if (Settled(board) && lastClick + clickEvery > now_ + kFrame)
                now_ = std::min(lastClick + clickEvery, end) - kFrame;
            Frame(board);
            if (board.ballsFalling || now_ - lastClick < clickEvery)
                continue;
            if (board.platesLeft <= kLastPlates)
                plated = PlatedCells(board);
            bool special = false;
            if (PersonClick(board, player, special)) {
                lastClick = now_;
                ++clicks;
                specialClicks += special ? 1 : 0;
            }
        }
        PacedGame game;
        game.won = board.won;
        game.timeLeft = board.won ? board.timeLeft : 0;
        game.timeUsed = board.won ? board.elapsed : 0;
        game.clicks = clicks;
        game.specialClicks = specialClicks;
        game.tokens = board.won ? board.collectedValue : 0;
        game.platesLeft = board.platesLeft;
        for (const auto& [x, y] : PlatedCells(board))
            if (OnRim(board, x, y))
                game.rimPlatesLeft += uint32_t(board.cells.columns[x][y].plate);
        if (board.won) {
            for (const auto& [x, y] : plated)
                game.lastOnRim = game.lastOnRim || OnRim(board, x, y);
        }
        return game;
    }

    static std::vector<std::pair<int, int>> PlatedCells(const mz::Board& board)
    {
        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < int(board.cells.width); ++x)
            for (int y = 0; y < int(board.cells.height); ++y)
                if (board.cells.columns[x][y].active && board.cells.columns[x][y].plate > 0)
                    cells.emplace_back(x, y);
        return cells;
    }

    // Whether every plate of the level lies on the rim.
    bool AllPlatesOnRim(uint32_t id)
    {
        mz::Board& board = StartLevel(id, 1);
        for (const auto& [x, y] : PlatedCells(board))
            if (!OnRim(board, x, y))
                return false;
        return true;
    }

public:
    // The games a level is played: the first episode's climb is measured in
    // shares of the clock, whose medians want more games to hold from one
    // seed set to the next than the later episodes' win rates. The sanitizer
    // build plays every level once for its checks of memory; the curve is
    // the ordinary build's to measure, at full speed.
    static uint32_t Seeds(uint32_t id)
    {
#if defined(LEVELS_UNDER_SANITIZER)
        (void)id;
        return 1;
#else
        return id <= kLastPacedLevel ? 40 : 10;
#endif
    }

    // Plays the levels of the run by the player and prints what they came
    // to; levels outside the run have no games. A whole run plays the
    // stronger and the slower player on the first episode only, all that is
    // checked of them.
    std::vector<LevelOutcome> PlayAll(Player player, const RunOptions& run);

protected:
    // A frame of a little over 30 fps: with the board's 50 ms fall step a
    // ball falls a cell every 68 ms, as at 60 fps, with a glide frame between.
    static constexpr uint32_t kFrame = 34;
    static constexpr uint32_t kClickEvery = 1500;
    static constexpr uint32_t kSlowClickEvery = 3000;
    // The plates a player's last click of a won game may have cleared are
    // among those left before it, when that many or fewer were left.
    static constexpr uint32_t kLastPlates = 3;

    LevelSet set;
    level_test::Rules rules;
    uint32_t now_ = 1000;
};

TEST_F(ShippedLevels, TheTutorialIsWonByItsThreeClicksWhateverTheFill)
{
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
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

// The first level of a power-up costs this much on average, the price the
// economy is measured against.
double AverageFirstLevelPrice()
{
    const std::string text = ReadSourceFile("data/powerups.xml");
    TiXmlDocument doc;
    if (!core::ParseXml(doc, text) || !doc.RootElement())
        return 0.0;
    double sum = 0.0;
    uint32_t kinds = 0;
    for (const TiXmlElement* kind = doc.RootElement()->FirstChildElement("powerup"); kind;
         kind = kind->NextSiblingElement("powerup")) {
        sum += double(PowerupDefinition(kind).GetLevelPrice(0));
        ++kinds;
    }
    return kinds == 0 ? 0.0 : sum / double(kinds);
}

std::vector<LevelOutcome> ShippedLevels::PlayAll(Player player, const RunOptions& run)
{
    const char* const name = PlayerName(player);
    const uint32_t last = run.whole && player != Player::kCasual ? kBands[0].last : run.last;
    std::vector<LevelOutcome> outcomes;
    for (uint32_t id = 0; id < set.GetCount(); ++id) {
        LevelOutcome outcome;
        outcome.id = id;
        outcome.name = set.GetLevel(id)->GetName();
        if (id >= run.first && id <= last) {
            outcome.allOnRim = AllPlatesOnRim(id);
            outcome.timeLimit = StartLevel(id, 1).timeLimit;
            const uint32_t seeds = run.seeds != 0 ? run.seeds : Seeds(id);
            for (uint32_t seed = 0; seed < seeds; ++seed)
                outcome.games.push_back(PlayLevel(id, run.seedBase + 97 * seed + id, player));
        }
        outcomes.push_back(outcome);
    }
    // Time left is the median of all games, a loss leaving none; time used,
    // its share of the clock and clicks are the won games' medians; the
    // fastest quarter's share is what a quarter of the wins at most come in
    // under, the middle half how much of the clock lies between it and the
    // slowest quarter's; special is the median win's share of clicks on
    // special balls.
    std::printf("%s player, seeds from %u\n", name, run.seedBase);
    std::printf("level name                 wins  time left  time used of  share  fastest 1/4  middle 1/2  clicks  "
                "special  tokens  plates left (on the rim)\n");
    for (const LevelOutcome& o : outcomes) {
        if (o.games.empty())
            continue;
        std::printf("%5u %-20s %3u/%-2zu %7.1f s %6.1f s %4.0f s %4.0f %% %8.0f %% %9.0f %%  %6u %5.0f %% %7u  %5u (%u)\n",
                    o.id + 1, o.name.c_str(), o.Wins(), o.games.size(),
                    double(o.Median([](const PacedGame& g) { return g.timeLeft; }, false)) / 1000.0,
                    double(o.Median([](const PacedGame& g) { return g.timeUsed; }, true)) / 1000.0,
                    double(o.timeLimit) / 1000.0, 100.0 * o.ShareMedian(), 100.0 * o.FastestQuarterShare(),
                    100.0 * o.MiddleHalfSpan(), o.Median([](const PacedGame& g) { return g.clicks; }, true),
                    100.0 * o.SpecialShare(),
                    o.Median([](const PacedGame& g) { return g.tokens; }, true),
                    o.Median([](const PacedGame& g) { return g.platesLeft; }, false),
                    o.Median([](const PacedGame& g) { return g.rimPlatesLeft; }, false));
        if (!run.whole) {
            std::vector<uint32_t> used;
            for (const PacedGame& g : o.games)
                used.push_back(g.won ? g.timeUsed : 0);
            std::sort(used.begin(), used.end());
            std::printf("      wins' times:");
            for (uint32_t t : used)
                std::printf(" %.0f", double(t) / 1000.0);
            std::printf("\n");
        }
    }
    return outcomes;
}

// Checks the first episode for one player: every level won at least floor
// of the games, the share of the clock a win uses climbing from the second
// level to the last, the middle half of each level's wins close together and
// made mostly of the player's own groups. At a person's pace (atPace) the
// climb also starts and ends in its bands, and no level is won in a few
// sweeps; the slower player's shares are its own.
void ExpectTheClimb(const std::vector<LevelOutcome>& outcomes, const char* player, double floor, bool atPace)
{
    const Band& first = kBands[0];
    for (uint32_t id = first.first; id <= first.last; ++id) {
        const LevelOutcome& o = outcomes[id];
        const std::string what =
            std::string(player) + " player, level " + std::to_string(id + 1) + " \"" + o.name + "\"";
        EXPECT_GE(o.WinRate(), floor) << what;
        EXPECT_LE(o.MiddleHalfSpan(), kMiddleHalfSpanMost) << what << ": luck decides the time a win takes";
    }
    double highest = 0.0;
    for (uint32_t id = kFirstPacedLevel; id <= kLastPacedLevel; ++id) {
        const LevelOutcome& o = outcomes[id];
        const std::string what =
            std::string(player) + " player, level " + std::to_string(id + 1) + " \"" + o.name + "\"";
        const double share = o.ShareMedian();
        EXPECT_GE(share, highest - kShareDropMost) << what << " falls back from the climb";
        highest = std::max(highest, share);
        EXPECT_LE(o.SpecialShare(), kSpecialShareMost) << what << " is won by the special balls";
        if (!atPace)
            continue;
        if (id == kFirstPacedLevel) {
            EXPECT_GE(share, kFirstShareLeast) << what << " is won in a few sweeps";
            EXPECT_LE(share, kFirstShareMost) << what << " starts the climb too high";
        }
        if (id == kLastPacedLevel) {
            EXPECT_GE(share, kLastShareLeast) << what << " ends the climb too low";
        }
        EXPECT_GE(o.FastestQuarterShare(), kFastestQuarterShareLeast) << what << " plays itself on a lucky board";
        EXPECT_GE(o.Median([](const PacedGame& g) { return g.clicks; }, true), kLeastClicks)
            << what << " is won in a few clicks";
    }
    if (!atPace)
        return;
    auto meanShare = [&](const auto& ids) {
        double sum = 0.0;
        for (uint32_t id : ids)
            sum += outcomes[id].ShareMedian();
        return sum / double(std::size(ids));
    };
    const double early = meanShare(kEarlyLevels), late = meanShare(kLateLevels);
    EXPECT_GE(late - early, kLateRiseLeast)
        << player << " player: levels 8 to 10 use " << late << " of the clock, levels 2 to 4 " << early
        << ": the episode is flat";
}

TEST_F(ShippedLevels, APlayerAtAPersonsPaceFollowsTheDifficultyCurve)
{
    const RunOptions run = ReadRunOptions();
    const std::vector<LevelOutcome> outcomes = PlayAll(Player::kCasual, run);
    if (!run.whole)
        GTEST_SKIP() << "levels " << run.first + 1 << " to " << run.last + 1 << " only: the curve is not checked";
    uint32_t earned = 0;
    for (const LevelOutcome& o : outcomes)
        earned += o.Median([](const PacedGame& g) { return g.tokens; }, true);
    // Each episode's games together: how many were won and the median time
    // left, a lost game's being none.
    struct BandOutcome {
        uint32_t wins = 0;
        uint32_t games = 0;
        uint32_t timeLeft = 0;
    };
    std::vector<BandOutcome> bandOutcomes;
    std::printf("levels    wins          median time left\n");
    for (const Band& band : kBands) {
        BandOutcome b;
        std::vector<uint32_t> timeLeft;
        for (uint32_t id = band.first; id <= band.last && id < outcomes.size(); ++id) {
            b.wins += outcomes[id].Wins();
            for (const PacedGame& g : outcomes[id].games)
                timeLeft.push_back(g.timeLeft);
        }
        b.games = uint32_t(timeLeft.size());
        b.timeLeft = Median(std::move(timeLeft));
        bandOutcomes.push_back(b);
        std::printf("%2u to %2u %3u/%-3u %3.0f %%  %7.1f s   (%.0f to %.0f %% won)\n", band.first + 1, band.last + 1,
                    b.wins, b.games, b.games == 0 ? 0.0 : 100.0 * double(b.wins) / double(b.games),
                    double(b.timeLeft) / 1000.0, 100.0 * band.floor, 100.0 * band.ceiling);
    }
    const double price = AverageFirstLevelPrice();
    std::printf("tokens earned by a player who wins every level: %u, a first power-up level every %.1f levels "
                "(%.2f tokens on average)\n",
                earned, earned == 0 ? 0.0 : price * double(outcomes.size()) / double(earned), price);
#if defined(LEVELS_UNDER_SANITIZER)
    GTEST_SKIP() << "the curve is measured in the ordinary build";
#endif

    ExpectTheClimb(outcomes, "casual", kBands[0].floor, true);
    const LevelOutcome& next = outcomes[kNextEpisodeLevel];
    EXPECT_GE(next.WinRate(), kNextFloor) << "level " << next.id + 1 << " \"" << next.name << "\"";
    EXPECT_LE(next.ShareMedian(), outcomes[kLastPacedLevel].ShareMedian() + kNextShareRiseMost)
        << "level " << next.id + 1 << " \"" << next.name << "\" is a cliff after level " << kLastPacedLevel + 1;
    for (const Band& band : kBands) {
        for (uint32_t id = std::max(band.first, kBands[0].last + 1); id <= band.last; ++id)
            EXPECT_GE(outcomes[id].WinRate(), band.floor) << "level " << id + 1 << " \"" << outcomes[id].name << "\"";
    }
    for (size_t b = 0; b < bandOutcomes.size(); ++b) {
        const BandOutcome& band = bandOutcomes[b];
        EXPECT_LE(double(band.wins), kBands[b].ceiling * double(band.games))
            << "levels " << kBands[b].first + 1 << " to " << kBands[b].last + 1 << " never bite";
        if (b > 0) {
            EXPECT_LT(band.timeLeft, bandOutcomes[b - 1].timeLeft)
                << "levels " << kBands[b].first + 1 << " to " << kBands[b].last + 1
                << " leave as much time as the episode before";
        }
    }
    for (const LevelOutcome& o : outcomes) {
        // One game in ten either way is chance, not the curve.
        if (o.id + 2 < outcomes.size()) {
            EXPECT_GE(o.WinRate() + 0.1 + 1e-9, outcomes[o.id + 2].WinRate())
                << "level " << o.id + 1 << " is won less often than level " << o.id + 3;
        }
        // The last plate is not, in most seeds, one that groups seldom reach,
        // unless the level has no other.
        const auto lastOnRim = std::count_if(o.games.begin(), o.games.end(), [](const PacedGame& g) { return g.lastOnRim; });
        if (!o.allOnRim) {
            EXPECT_LE(2 * uint32_t(lastOnRim), o.Wins()) << "level " << o.id + 1 << ": its last plates lie on the rim";
        }
    }
    // A first power-up level every two to three levels.
    ASSERT_GT(price, 0.0);
    EXPECT_GE(double(earned), price * double(outcomes.size()) / 3.0);
    EXPECT_LE(double(earned), price * double(outcomes.size()) / 2.0);
}

// A player who clicks what clears the most plates wins the first episode as
// surely and climbs it as the casual one: the clocks are not set against
// one way of playing. The later episodes' bounds are the casual player's.
TEST_F(ShippedLevels, AStrongerPlayerClimbsTheFirstEpisodeToo)
{
    const RunOptions run = ReadRunOptions();
    const std::vector<LevelOutcome> outcomes = PlayAll(Player::kStrong, run);
    if (!run.whole)
        GTEST_SKIP() << "levels " << run.first + 1 << " to " << run.last + 1 << " only: the curve is not checked";
#if defined(LEVELS_UNDER_SANITIZER)
    GTEST_SKIP() << "the curve is measured in the ordinary build";
#endif
    ExpectTheClimb(outcomes, "stronger", kBands[0].floor, true);
}

// A player who takes twice as long over each click still wins the first
// episode three times in four, climbing it without a last-plate hunt.
TEST_F(ShippedLevels, ASlowerPlayerClimbsTheFirstEpisodeToo)
{
    const RunOptions run = ReadRunOptions();
    const std::vector<LevelOutcome> outcomes = PlayAll(Player::kSlow, run);
    if (!run.whole)
        GTEST_SKIP() << "levels " << run.first + 1 << " to " << run.last + 1 << " only: the curve is not checked";
#if defined(LEVELS_UNDER_SANITIZER)
    GTEST_SKIP() << "the curve is measured in the ordinary build";
#endif
    ExpectTheClimb(outcomes, "slower", kSlowFloor, false);
}

} // namespace
