// Power-up actions: the reshuffle and its glide, the recolour, random
// blocks and bombs through their spread waves and registry commands, and
// power-ups that act only when the player owns them charged.
#include <functional>

#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "oru/core/functor_registry.h"
#include "tests/mz/board/actions_test_support.h"

namespace {

using actions_test::Arm;
using actions_test::Lay;
using actions_test::Look;
using actions_test::Own;
using level_test::CellCentre;
using level_test::CountStarted;
using level_test::Rows;

class BoardPowerups : public ::testing::Test {
protected:
    void SetUp() override
    {
        rules.SetConfig("fall_delay", 300);
        // The boards have no plates, so a click or a wave's end wins; the
        // bonus is paid over a second, never at once.
        rules.SetConfig("bonus_animation_length", 1000);
    }

    mz::Board& Make(uint32_t width, uint32_t height) { return actions_test::MakeBoard(rules, width, height); }

    static PowerupSet* Powerups() { return core::Singleton<PowerupSet>::Instance(); }

    // Waves step until none is left.
    static void RunWaves(mz::Board& board)
    {
        for (int i = 0; i < 100 && !board.waves.empty(); ++i)
            board.AdvanceWaves();
    }

    static void Command(const char* name)
    {
        const core::ptr<core::Functor> command = core::Singleton<core::FunctorRegistry>::Instance()->Parse(name);
        ASSERT_TRUE(command);
        (*command)();
    }

    level_test::Rules rules;
};

TEST_F(BoardPowerups, AReshuffleSortsTheSquareByColourAndGlidesForHalfASecond)
{
    mz::Board& board = Make(7, 7);
    Lay(board, {"3......", "...1...", ".......", "...2...", "L......", "......e", "1......"});
    const core::ptr<mz::Ball> three = board.balls.At(0, 0);
    const core::ptr<mz::Ball> firstOne = board.balls.At(3, 1);
    const core::ptr<mz::Ball> locked = board.balls.At(0, 4);
    Own("reshuffle:0");
    Arm("reshuffle");
    board.Click(CellCentre(3, 3));
    EXPECT_TRUE(board.reshuffling);
    EXPECT_EQ(CountStarted("reshuffle"), 1);
    EXPECT_EQ(Powerups()->GetSelected(), "");
    EXPECT_EQ(board.reshuffleBalls.size(), 4u);

    // Half-way the balls are drawn half-way, and nothing falls, not even
    // into the emptied cells below them.
    level_test::SetNow(1250);
    board.Update();
    EXPECT_FLOAT_EQ(three->drawOffset.y, 30.0f);
    EXPECT_EQ(board.balls.At(0, 0), three);
    EXPECT_FALSE(board.balls.At(3, 2));
    level_test::SetNow(1499);
    board.Update();
    EXPECT_TRUE(board.reshuffling);
    EXPECT_EQ(board.balls.At(3, 1), firstOne);

    level_test::SetNow(1500);
    board.Update();
    EXPECT_FALSE(board.reshuffling);
    EXPECT_TRUE(board.reshuffleBalls.empty());
    EXPECT_EQ(Look(board), (Rows{"1......", "...1...", ".......", "...2...", "L......", "......e", "3......"}));
    // The same balls, moved; the locked one kept its cell and colour.
    EXPECT_EQ(board.balls.At(0, 6), three);
    EXPECT_EQ(three->y, 6);
    EXPECT_FLOAT_EQ(three->drawOffset.y, 0.0f);
    EXPECT_EQ(board.balls.At(0, 0), firstOne);
    EXPECT_EQ(board.balls.At(0, 4), locked);
    EXPECT_EQ(locked->kind, 1u);
}

TEST_F(BoardPowerups, AReshuffledBallRemovedDuringTheGlideIsNotBroughtBack)
{
    mz::Board& board = Make(3, 1);
    Lay(board, {"213"});
    board.Reshuffle(1, 0, 1);
    // The colour-1 ball, bound for (0, 0), is removed before it lands.
    board.RemoveBall(1, 0, true);
    level_test::SetNow(1500);
    board.Update();
    const Rows after = Look(board);
    EXPECT_EQ(after, (Rows{"2G3"}));
}

TEST_F(BoardPowerups, ARecolourTurnsTheSquareIntoTheClickedColourButTokens)
{
    mz::Board& board = Make(4, 3);
    Lay(board, {"tLe1", "G2a1", "1311"});
    Own("recolor:0");
    Arm("recolor");
    board.Click(CellCentre(1, 1));
    EXPECT_EQ(Look(board), (Rows{"tL21", "2221", "2221"}));
    EXPECT_EQ(board.balls.At(1, 0)->kind, 2u);
    EXPECT_TRUE(board.balls.At(1, 0)->locked);
    EXPECT_EQ(CountStarted("recolor"), 1);
    EXPECT_EQ(CountStarted("recolorCell"), 8);
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(Powerups()->GetSelected(), "");

    // On a special ball only the effect starts.
    mz::Board& special = Make(3, 1);
    Lay(special, {"1e1"});
    special.Recolor(1, 0, 2);
    EXPECT_FALSE(special.actionDone);
    EXPECT_EQ(Look(special), (Rows{"1e1"}));
    EXPECT_EQ(CountStarted("recolor2"), 1);
}

TEST_F(BoardPowerups, APowerupActsOnlyWhenOwnedAndCharged)
{
    struct Case {
        const char* name;
        const char* owned;
        bool charge;
        Rows after;
    };
    // A pair clicked with the row power-up armed; it reaches the whole row
    // and its neighbour row only when it can be used.
    const Case cases[] = {
        {"not owned", "recolor:0", true, {"551", "123"}},
        {"owned, not charged", "remove_row:0", false, {"551", "123"}},
        {"owned and charged", "remove_row:0", true, {"GGG", "GGG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = Make(3, 2);
        Lay(board, {"551", "123"});
        if (c.charge) {
            Own(c.owned);
        } else {
            actions_test::LoadPowerupTable();
            Powerups()->Parse(c.owned);
        }
        Arm("remove_row");
        board.Click(CellCentre(0, 0));
        for (int i = 0; i < 10 && !board.beams.empty(); ++i)
            board.AdvanceBeams();
        EXPECT_EQ(Look(board), c.after);
        EXPECT_EQ(Powerups()->GetSelected(), c.after[0] == "GGG" ? "" : "remove_row");
        EXPECT_EQ(CountStarted("removeRow2"), c.after[0] == "GGG" ? 1 : 0);
    }
}

TEST_F(BoardPowerups, TheColourPowerupOnARefusedBallStaysArmed)
{
    mz::Board& board = Make(3, 1);
    Lay(board, {"1a1"});
    Own("remove_color:0");
    Arm("remove_color");
    const auto point = [&board](int x) {
        board.pointerX = CellCentre(x, 0).x;
        board.pointerY = CellCentre(x, 0).y;
        return CellCentre(x, 0);
    };
    EXPECT_TRUE(board.ProcessPointer(point(1), false));
    EXPECT_EQ(Powerups()->GetSelected(), "remove_color");
    EXPECT_TRUE(board.waves.empty());
    EXPECT_EQ(CountStarted("noresult"), 0);
    board.ProcessPointer(point(0), false);
    EXPECT_EQ(Powerups()->GetSelected(), "");
    RunWaves(board);
    EXPECT_EQ(Look(board), (Rows{"GaG"}));
}

TEST_F(BoardPowerups, RandomBlocksRemoveAtMostTheCountAmongTheCellsAllowed)
{
    mz::Board& board = Make(4, 4);
    Lay(board, {"1234", "2341", "3412", "4123"});
    // Only two cells are not in the group mask.
    board.groupMask.Fill(true);
    board.groupMask.At(1, 1) = false;
    board.groupMask.At(3, 2) = false;
    board.RemoveRandomBlocks(3);
    EXPECT_EQ(board.waves.size(), 1u);
    EXPECT_EQ(CountStarted("removeRandomBlocks"), 1);
    board.groupMask.Fill(false);
    RunWaves(board);
    int ghosts = 0;
    for (uint32_t x = 0; x < 4; ++x)
        for (uint32_t y = 0; y < 4; ++y)
            if (board.balls.At(int(x), int(y))->kind == 9999) {
                ++ghosts;
                EXPECT_TRUE((x == 1 && y == 1) || (x == 3 && y == 2)) << x << "," << y;
            }
    EXPECT_GE(ghosts, 1);
    EXPECT_LE(ghosts, 2);
    EXPECT_EQ(CountStarted("removeRandomBlock"), ghosts);
    EXPECT_EQ(board.score, uint32_t(ghosts) * 10);
}

TEST_F(BoardPowerups, RandomBlocksWithoutCandidatesOrCountStillEnd)
{
    struct Case {
        const char* name;
        Rows rows;
        int32_t count;
    };
    const Case cases[] = {
        {"an empty board", {"...", "..."}, 5},
        {"count 0", {"123", "231"}, 0},
        {"a negative count", {"123", "231"}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mz::Board& board = Make(3, 2);
        Lay(board, c.rows);
        Own("remove_rb:0");
        board.RemoveRandomBlocks(c.count);
        EXPECT_EQ(board.waves.size(), 1u);
        EXPECT_EQ(CountStarted("removeRandomBlocks"), 1);
        // The power-up fills again.
        EXPECT_EQ(Powerups()->Find("remove_rb")->GetFilling(), 0.0f);
        RunWaves(board);
        EXPECT_TRUE(board.waves.empty());
        EXPECT_EQ(Look(board), c.rows);
        level_test::StartedLog().clear();
    }
}

TEST_F(BoardPowerups, BombsReplaceBallsWithoutRemovingThemAndNeverTokensOrGhosts)
{
    mz::Board& board = Make(4, 1);
    Lay(board, {"tG1."});
    board.cells.At(2, 0).plate = 2;
    board.platesLeft = board.platesTotal = 2;
    board.InsertRandomBombs(10);
    RunWaves(board);
    EXPECT_EQ(Look(board), (Rows{"tGb."}));
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(board.cells.At(2, 0).plate, 2);
    EXPECT_EQ(board.platesLeft, 2u);
    EXPECT_EQ(CountStarted("randomBombs"), 1);
    EXPECT_EQ(CountStarted("insertBomb"), 1);

    // A locked ball's bomb is locked; a token that took a target cell's
    // place before the ring arrived stays a token.
    mz::Board& locked = Make(2, 1);
    Lay(locked, {"L."});
    locked.InsertRandomBombs(1);
    RunWaves(locked);
    EXPECT_EQ(locked.balls.At(0, 0)->kind, 15u);
    EXPECT_TRUE(locked.balls.At(0, 0)->locked);

    mz::Board& token = Make(2, 1);
    Lay(token, {"1."});
    token.InsertRandomBombs(1);
    level_test::PutToken(token, 0, 0, 5);
    RunWaves(token);
    EXPECT_EQ(Look(token), (Rows{"T."}));
}

TEST_F(BoardPowerups, TheRegistryCommandsUseOnlyAnOwnedChargedPowerup)
{
    mz::Board& board = Make(4, 4);
    Lay(board, {"1234", "2341", "3412", "4123"});
    // A plate more than the waves can crack: the level goes on.
    board.cells.At(0, 0).plate = 5;
    board.platesLeft = board.platesTotal = 5;
    Command("remove_random_blocks");
    Command("insert_random_bombs");
    EXPECT_TRUE(board.waves.empty());

    actions_test::LoadPowerupTable();
    Powerups()->Parse("remove_rb:0;rnd_bombs:0");  // owned, not charged
    Command("remove_random_blocks");
    Command("insert_random_bombs");
    EXPECT_TRUE(board.waves.empty());

    Own("remove_rb:0;rnd_bombs:0");
    Command("remove_random_blocks");
    ASSERT_EQ(board.waves.size(), 1u);
    EXPECT_TRUE(board.waves.front().removeMode);
    EXPECT_EQ(Powerups()->Find("remove_rb")->GetFilling(), 0.0f);
    EXPECT_EQ(Powerups()->Find("rnd_bombs")->GetFilling(), 1.0f);
    RunWaves(board);
    const auto count = [&board](char wanted) {
        int n = 0;
        for (const std::string& row : Look(board))
            for (char c : row)
                n += c == wanted ? 1 : 0;
        return n;
    };
    EXPECT_GE(count('G'), 1);
    EXPECT_LE(count('G'), 3);

    Command("insert_random_bombs");
    ASSERT_EQ(board.waves.size(), 1u);
    EXPECT_FALSE(board.waves.front().removeMode);
    EXPECT_EQ(Powerups()->Find("rnd_bombs")->GetFilling(), 0.0f);
    RunWaves(board);
    EXPECT_GE(count('b'), 1);
    EXPECT_LE(count('b'), 2);

    // A level that is over takes none, charged as they are.
    Own("remove_rb:0;rnd_bombs:0");
    board.levelOver = true;
    Command("remove_random_blocks");
    Command("insert_random_bombs");
    EXPECT_TRUE(board.waves.empty());
    EXPECT_EQ(Powerups()->Find("remove_rb")->GetFilling(), 1.0f);
}

// What a player's act can change: the balls, plates, score, collected
// tokens, the power-ups' charges and choice, and what is still to come
// (beams, waves, a reshuffle, a forced spawn).
struct Held {
    Rows balls;
    std::vector<int> plates;
    uint32_t score = 0, platesLeft = 0, collected = 0, spawnCounter = 0;
    std::string selected;
    std::vector<float> fillings;
    size_t beams = 0, waves = 0;
    bool reshuffling = false;

    bool operator==(const Held&) const = default;
};

Held Hold(const mz::Board& board)
{
    Held held{Look(board), {}, board.score, board.platesLeft, board.collectedValue, board.spawnCounter,
              core::Singleton<PowerupSet>::Instance()->GetSelected(), {}, board.beams.size(), board.waves.size(),
              board.reshuffling};
    for (uint32_t x = 0; x < board.cells.width; ++x)
        for (uint32_t y = 0; y < board.cells.height; ++y)
            held.plates.push_back(board.cells.columns[x][y].plate);
    for (const char* name : {"remove_row", "remove_col", "remove_block", "remove_color", "recolor", "reshuffle",
                             "remove_rb", "rnd_bombs"})
        if (const core::ptr<Powerup> powerup = core::Singleton<PowerupSet>::Instance()->Find(name))
            held.fillings.push_back(powerup->GetFilling());
    return held;
}

// Every act of the player on a paused board changes nothing of it, by a
// click on a group or a token, with each aimed power-up armed, by the
// commands of the aimless ones (their buttons' and the scripts' way) and by
// the right button's call for balls; resumed, the same act works.
TEST_F(BoardPowerups, APausedBoardTakesNoActOfThePlayerAndTheSameActWorksOnceResumed)
{
    const auto click = [](int x, int y) { return [x, y](mz::Board& board) { board.Click(CellCentre(x, y)); }; };
    const struct {
        const char* what;
        const char* owned;
        const char* armed;
        std::function<void(mz::Board&)> act;
    } cases[] = {
        {"a group", "", "", click(0, 0)},
        {"a token", "", "", click(2, 2)},
        {"remove_row", "remove_row:0", "remove_row", click(1, 1)},
        {"remove_col", "remove_col:0", "remove_col", click(1, 1)},
        {"remove_block", "remove_block:0", "remove_block", click(1, 1)},
        {"remove_color", "remove_color:0", "remove_color", click(1, 1)},
        {"recolor", "recolor:0", "recolor", click(1, 1)},
        {"reshuffle", "reshuffle:0", "reshuffle", click(1, 1)},
        {"remove_random_blocks", "remove_rb:0", "", [](mz::Board&) { Command("remove_random_blocks"); }},
        {"insert_random_bombs", "rnd_bombs:0", "", [](mz::Board&) { Command("insert_random_bombs"); }},
        {"the right button's spawn", "", "", [](mz::Board& board) { board.ForceSpawn(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mz::Board& board = Make(5, 4);
        Lay(board, {"11123", "23412", "34T21", "41234"});
        // Plates enough that no act wins the level.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y)
                board.cells.At(x, y).plate = 2;
        board.platesLeft = board.platesTotal = 40;
        Own(c.owned);
        Arm(c.armed);

        board.Pause();
        const Held before = Hold(board);
        c.act(board);
        RunWaves(board);
        EXPECT_EQ(Hold(board), before);
        EXPECT_EQ(CountStarted("noresult"), 0);

        board.Resume();
        c.act(board);
        EXPECT_NE(Hold(board), before);
        level_test::StartedLog().clear();
    }
}

// Paused, the board still follows its own rules: its balls fall and settle
// while its clock stands, and Rock breaker pressed in the pause does not
// reach it.
TEST_F(BoardPowerups, APausedBoardsBallsFallAndSettleWhileItsClockStands)
{
    mz::Board& board = Make(1, 4);
    Lay(board, {"1", "2", ".", "3"});
    Own("remove_rb:0");
    level_test::SetNow(2000);
    board.Update();
    const uint32_t elapsed = board.elapsed;
    board.Pause();
    Command("remove_random_blocks");
    for (uint32_t now = 2050; now <= 4000; now += 50) {
        level_test::SetNow(now);
        board.Update();
    }
    EXPECT_EQ(Look(board), (Rows{".", "1", "2", "3"}));
    EXPECT_FALSE(board.ballsFalling);
    EXPECT_EQ(board.elapsed, elapsed);
    EXPECT_EQ(board.score, 0u);
    EXPECT_EQ(Powerups()->Find("remove_rb")->GetFilling(), 1.0f);
}

} // namespace
