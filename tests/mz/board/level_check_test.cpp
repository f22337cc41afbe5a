// Which levels can be played at all: damaged maps and numbers are named by
// the option they are in, a board that never makes a ball is refused as a
// real board shows it, and every level the game ships reads.
#include "mz/board/level_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oru/io/memory_stream.h"
#include "settings/level.h"
#include "settings/level_set.h"
#include "tests/mz/board/level_test_support.h"

namespace {

// The board size every check uses: 22 * 16 gives 352 cells, the length each map part must have, as
// the expected "not 352" messages show.
constexpr uint32_t kWidth = 22;
constexpr uint32_t kHeight = 16;
constexpr size_t kCells = size_t(kWidth) * kHeight;

// A map that reads: the whole area in play, emitters on the top row, one
// plate, a preplaced bomb and a lock on it.
std::string GoodMap()
{
    std::string emitters(kCells, '0');
    // Row 0 is the first kWidth characters, since a cell's index is y * kWidth + x, so every cell
    // of the top row becomes an emitter.
    emitters.replace(0, kWidth, std::string(kWidth, '1'));
    std::string plates(kCells, '0');
    // Index 100 is column 12 of row 4 (100 = 4 * 22 + 12): a single plate inside the fully active
    // area.
    plates[100] = '3';
    std::string balls(kCells, '0');
    balls[40] = 'b';
    balls[41] = '8';
    std::string locks(kCells, '0');
    // The lock sits on cell 40, the same cell as the preplaced 'b', so the locks part is checked
    // against a ball that is really there.
    locks[40] = '1';
    // Parts joined by ';' in the order area, emitters, plates, balls, locks, numbered 0 to 4 in
    // the expected messages.
    return std::string(kCells, '1') + ";" + emitters + ";" + plates + ";" + balls + ";" + locks;
}

// One checked level: the options are set after the defaults and replace them, and problem is
// matched as a prefix of the answer.
struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> options;
    // The start of the problem; empty for a level that reads.
    std::string problem;
};

Level MakeLevel(const Case& c)
{
    // Every case starts from a level that passes, so each case changes only the option it is
    // about.
    Level level;
    level.Set("time_limit", Value(std::string("240")));
    level.Set("map", Value(GoodMap()));
    level.Set("colors", Value(std::string("5")));
    // Level::Set on a name already set replaces it; the "no map" case depends on this to empty the
    // default map.
    for (const auto& [name, value] : c.options)
        level.Set(name, Value(value));
    return level;
}

TEST(LevelCheck, DamagedMapsAndNumbersAreNamedByTheirOption)
{
    const std::string good = GoodMap();
    const std::string area(kCells, '1');
    const std::string none(kCells, '0');
    std::string plates(kCells, '0');
    plates[100] = '3';
    std::string topRow(kCells, '0');
    topRow.replace(0, kWidth, std::string(kWidth, '1'));
    // The emitters and plates parts without balls or locks, so area + rest is the shortest
    // three-part map.
    const std::string rest = ";" + topRow + ";" + plates;
    // In "cut short", 2 * 352 + 2 = 706 characters cover the area, the emitters and both ';', so
    // the substring leaves exactly 100 characters of plates.
    const Case cases[] = {
        {"as shipped", {}, ""},
        {"three parts only", {{"map", area + rest}}, ""},
        {"balls and locks stop early", {{"map", area + rest + ";00b;01"}}, ""},
        {"blanks around numbers", {{"time_limit", " 90 "}, {"colors", "5"}, {"tokens_count", "0"}}, ""},
        {"cut short", {{"map", good.substr(0, 2 * kCells + 2 + 100)}}, "map part 2 (plates) has 100 characters, not 352"},
        {"cut in the area", {{"map", area.substr(0, 200)}}, "map has 1 part, not 3 to 5"},
        {"cut after the area", {{"map", area + ";"}}, "map has 2 parts, not 3 to 5"},
        {"letters in the area", {{"map", std::string(kCells, 'x') + rest}}, "map part 0 (area) has 'x' at 0"},
        {"all nines", {{"map", std::string(kCells, '9') + ";" + std::string(kCells, '9') + ";" +
                                   std::string(kCells, '9')}},
         "map part 0 (area) has '9' at 0"},
        {"a plate of four", {{"map", area + ";" + none + ";" + std::string(kCells, '4')}},
         "map part 2 (plates) has '4' at 0"},
        {"a ball no kind has", {{"map", area + rest + ";" + std::string(kCells - 1, '0') + "z"}},
         "map part 3 (balls) has 'z' at 351"},
        {"a lock of two", {{"map", area + rest + ";" + none + ";2"}}, "map part 4 (locks) has '2' at 0"},
        {"balls past the board", {{"map", area + rest + ";" + none + "0"}},
         "map part 3 (balls) has 353 characters, not 352"},
        {"no plate to clear", {{"map", area + ";" + none + ";" + none}}, "map has no plate in the playing area"},
        {"plates only on holes", {{"map", none + ";" + none + ";" + plates}}, "map has no plate in the playing area"},
        {"no map", {{"map", ""}}, "map has "},
        {"time_limit nan", {{"time_limit", "nan"}}, "time_limit \"nan\""},
        {"time_limit 0", {{"time_limit", "0"}}, "time_limit \"0\""},
        {"time_limit negative", {{"time_limit", "-5"}}, "time_limit \"-5\""},
        {"time_limit with a tail", {{"time_limit", "90s"}}, "time_limit \"90s\""},
        {"time_limit past 32 bits", {{"time_limit", "4294967296"}}, "time_limit \"4294967296\""},
        {"tokens garbled", {{"tokens5_count", "lots"}}, "tokens5_count \"lots\""},
        {"colours garbled", {{"colors", "3.5"}}, "colors \"3.5\""},
    };
    for (const Case& c : cases) {
        const std::string problem = mz::LevelProblem(MakeLevel(c), kWidth, kHeight);
        // A case that should pass must give exactly ""; any other case compares only the start, so
        // the rest of the message may change freely.
        if (c.problem.empty())
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.what << ": " << problem;
    }

    // A level with a map but no time_limit at all: the first 14 characters, time_limit "" and a
    // space, show the missing option is read as an empty text.
    Level timeless;
    timeless.Set("map", Value(good));
    EXPECT_EQ(mz::LevelProblem(timeless, kWidth, kHeight).substr(0, 14), "time_limit \"\" ");
}

// Whether the board holds a ball after its first few fill steps.
bool BoardHoldsABall(const core::ptr<Level>& level)
{
    // The Rules object is local, so its board and its changes to shared services are dropped when
    // this returns.
    level_test::Rules rules;
    mz::Board& board = rules.MakeBoard(kWidth, kHeight);
    board.SetLevel(level);
    // Four fill steps give balls from the emitters, or the preplaced ones, time to show up before
    // the scan below.
    for (int step = 0; step < 4; ++step)
        board.FillStep();
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t y = 0; y < kHeight; ++y)
            if (board.balls.columns[x][y])
                return true;
    return false;
}

TEST(LevelCheck, ALevelWhoseBoardNeverMakesABallIsRefused)
{
    const std::string none(kCells, '0');
    // Copies base with row y (characters y * kWidth up to y * kWidth + kWidth - 1) set to c.
    auto row = [](const std::string& base, uint32_t y, char c) {
        std::string part = base;
        part.replace(size_t(y) * kWidth, kWidth, std::string(kWidth, c));
        return part;
    };
    const std::string top = row(none, 0, '1');
    const std::string all(kCells, '1');
    // One plate, and the area, emitters and preplaced balls given.
    auto map = [](const std::string& area, const std::string& emitters, const std::string& balls) {
        std::string plates(kCells, '0');
        // One plate at cell 200, column 2 of row 9, so no case is refused for lacking a plate.
        plates[200] = '1';
        // An empty balls text leaves the map at three parts, with no balls or locks part.
        return area + ";" + emitters + ";" + plates + (balls.empty() ? "" : ";" + balls);
    };
    // The emitter on a hole still lets its ball fall into the cell below.
    std::string oneEmitterInAHole = none;
    // kWidth + 5 is column 5 of row 1, the row the "emitters above a row of holes" area turns into
    // holes.
    oneEmitterInAHole[kWidth + 5] = '1';
    std::string holeUnderAllButOne = row(all, 1, '0');
    // Row 1 is all holes except column 5, so only the top-row emitter at column 5 has an active
    // cell below it.
    holeUnderAllButOne[kWidth + 5] = '1';
    // kOnlyARemover: refused, with the remover on the board.
    enum Outcome { kPlays, kNoKind, kNoEmitter, kOnlyARemover };
    const struct {
        const char* what;
        std::string area;
        std::string emitters;
        std::string colors;   // empty: no option
        std::vector<LevelBonus> bonuses;
        std::string balls;
        Outcome outcome;
    } cases[] = {
        {"nothing", all, top, "", {}, "", kNoKind},
        {"colors 0", all, top, "0", {}, "", kNoKind},
        {"colors 1", all, top, "1", {}, "", kPlays},
        {"c_3 enabled", all, top, "0", {LevelBonus("c_3", 5, 0)}, "", kPlays},
        {"c_3 at 0", all, top, "", {LevelBonus("c_3", 0, 0)}, "", kNoKind},
        {"a row remover", all, top, "0", {LevelBonus("remove_row", 10, 0)}, "", kPlays},
        {"a row remover that waits", all, top, "0", {LevelBonus("remove_row", 10, 3)}, "", kNoKind},
        {"a random-colour remover", all, top, "0", {LevelBonus("remove_color", 10, 0)}, "", kNoKind},
        {"a colour-4 remover", all, top, "0", {LevelBonus("remove_color3", 10, 0)}, "", kPlays},
        {"a preplaced colour ball", all, top, "0", {}, "003", kPlays},
        {"a preplaced bomb", all, top, "", {}, "00b", kPlays},
        {"a preplaced random-colour remover", all, top, "0", {}, "00f", kNoKind},
        {"nothing preplaced", all, top, "0", {}, none, kNoKind},
        {"no emitter", all, none, "5", {}, "", kNoEmitter},
        {"emitters only on the bottom row", all, row(none, kHeight - 1, '1'), "5", {}, "", kNoEmitter},
        {"emitters above a row of holes", row(all, 1, '0'), top, "5", {}, "", kNoEmitter},
        {"emitters above holes but one", holeUnderAllButOne, top, "5", {}, "", kPlays},
        {"an emitter in a hole", row(all, 1, '0'), oneEmitterInAHole, "5", {}, "", kPlays},
        {"a row remover and no emitter", all, none, "0", {LevelBonus("remove_row", 10, 0)}, "", kNoEmitter},
        {"no emitter but a preplaced ball", all, none, "5", {}, "003", kPlays},
        {"no emitter and no kind", all, none, "0", {}, "", kNoKind},
        {"no emitter and a preplaced random-colour remover", all, none, "5", {}, "00f", kOnlyARemover},
        {"no emitter, a preplaced remover and a ball", all, none, "5", {}, "00f3", kPlays},
    };
    for (const auto& c : cases) {
        // A core::ptr, because BoardHoldsABall hands the same level to Board::SetLevel.
        core::ptr<Level> level(new Level());
        level->Set("time_limit", Value(std::string("240")));
        level->Set("map", Value(map(c.area, c.emitters, c.balls)));
        // An empty colors text leaves the option unset; the kNoKind message then quotes it as
        // colors "".
        if (!c.colors.empty())
            level->Set("colors", Value(c.colors));
        for (const LevelBonus& bonus : c.bonuses)
            level->SetBonus(bonus.GetName(), bonus);
        const std::string problem = mz::LevelProblem(*level, kWidth, kHeight);
        // Each outcome maps to one whole message, compared exactly; kPlays expects none.
        const std::string expected =
            c.outcome == kNoKind      ? "colors \"" + c.colors +
                                       "\" gives no colour, no c_0 to c_7 bonus is enabled and nothing else makes a ball"
            : c.outcome == kNoEmitter ? "map has no emitter above a cell in play and no preplaced ball"
            : c.outcome == kOnlyARemover
                ? "map has no emitter above a cell in play and no preplaced ball but random-colour removers"
                : "";
        EXPECT_EQ(problem, expected) << c.what;
        // Compares the check with a real board: kPlays and kOnlyARemover must produce a ball
        // within four fill steps and the other outcomes must not, so kOnlyARemover is refused even
        // though its board does get a ball.
        EXPECT_EQ(BoardHoldsABall(level), c.outcome == kPlays || c.outcome == kOnlyARemover) << c.what;
    }
}

TEST(LevelCheck, EveryShippedLevelReads)
{
    // Read in binary so the text reaches the parser unchanged; if the file is missing the text is
    // empty and the assertion below fails.
    std::ifstream in(std::string(ORU_SOURCE_DIR) + "/data/levels.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    LevelSet set;
    set.LoadFromStream(core::ptr<io::IStream>(new io::MemoryStream(text)));
    // Guards against the loop passing over an empty set.
    ASSERT_GT(set.GetCount(), 0u);
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        EXPECT_EQ(mz::LevelProblem(*set.GetLevel(i), kWidth, kHeight), "") << "level " << i + 1;
}

} // namespace
