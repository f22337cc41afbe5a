// Shared pieces of the tests of the special balls and power-ups: boards
// laid out and read back with the level map's letters for the special
// balls, probes for the action effects, and power-ups the player owns,
// charged at once.
//
//   level_test::Rules rules;
//   mz::Board& board = actions_test::MakeBoard(rules, 5, 1);
//   actions_test::Lay(board, {"1e212"});
//   board.RemoveRow(1, 0, 0);
//   EXPECT_EQ(actions_test::Look(board), (level_test::Rows{"1G212"}));
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"
#include "oru/core/singleton.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "tests/mz/board/level_test_support.h"
#include "tests/support/scratch_folder.h"

namespace actions_test {

using level_test::Rows;

// The single-colour removers' letters, colour 1 to 8.
inline const std::string& ColourLetters()
{
    static const std::string letters = "ghqoprst";
    return letters;
}

// The letter of a special ball; 0 for other balls.
inline char LetterOf(const mz::Ball& ball)
{
    if (dynamic_cast<const mz::RemoveColor*>(&ball) != nullptr)
        return ball.kind >= 1 && ball.kind <= 8 ? ColourLetters()[ball.kind - 1] : '?';
    static const char* const kSpecial = "aecdb?jiklmn";  // kinds 11 to 22
    if (ball.kind >= 11 && ball.kind <= 22)
        return kSpecial[ball.kind - 11];
    return 0;
}

// Probes for every effect the actions and power-ups start, tagged with the
// resource's name.
inline void InstallActionProbes()
{
    auto& res = const_cast<mz::BoardResources&>(mz::Board::Resources());
    auto probe = [](const char* tag) { return core::ptr<effects::Effect>(new level_test::ProbeEffect(tag)); };
    res.removeRowEffect = probe("removeRow");
    res.removeRow2Effect = probe("removeRow2");
    res.removeRow3Effect = probe("removeRow3");
    res.removeColEffect = probe("removeCol");
    res.removeCol2Effect = probe("removeCol2");
    res.removeCol3Effect = probe("removeCol3");
    res.removeCrossEffect = probe("removeCross");
    res.removeDiagLeftEffect = probe("removeDiagLeft");
    res.removeDiagRightEffect = probe("removeDiagRight");
    res.removeDiagCrossEffect = probe("removeDiagCross");
    res.removeBlockEffect = probe("removeBlock");
    res.removeBlock0Effect = probe("removeBlock0");
    res.removeBlock2Effect = probe("removeBlock2");
    res.removeBlockSound = probe("removeBlockSound");
    res.removeBlock0Sound = probe("removeBlock0Sound");
    res.removeBlock2Sound = probe("removeBlock2Sound");
    res.removeBlockChainSound = probe("removeBlockChainSound");
    res.removeBlockChain2Sound = probe("removeBlockChain2Sound");
    res.addTimeEffect = probe("addTime");
    res.removeColorEffect = probe("removeColor");
    res.recolorCellEffect = probe("recolorCell");
    res.recolorEffect = probe("recolor");
    res.recolor2Effect = probe("recolor2");
    res.recolor3Effect = probe("recolor3");
    res.reshuffleEffect = probe("reshuffle");
    res.reshuffle2Effect = probe("reshuffle2");
    res.reshuffle3Effect = probe("reshuffle3");
    res.removeRandomBlocksEffect = probe("removeRandomBlocks");
    res.removeRandomBlockEffect = probe("removeRandomBlock");
    res.randomBombsEffect = probe("randomBombs");
    res.insertBombEffect = probe("insertBomb");
    res.restorePlateEffect = probe("restorePlate");
    res.makeBadBallEffect = probe("makeBadBall");
}

// Every kind of the factory registered (weight 0, no sprite), so the
// generator makes any ball by number or letter and never one at random.
inline void RegisterKinds(mz::Board& board)
{
    for (uint32_t kind = 1; kind <= 30; ++kind)
        if (kind <= 8 || kind >= 11)
            board.generator.AddKind(kind, core::ptr<game::Sprite>(), 0, 0);
}

// A running board without a level, all cells active, kinds registered and
// every effect probed.
inline mz::Board& MakeBoard(level_test::Rules& rules, uint32_t width, uint32_t height)
{
    mz::Board& board = rules.MakeBoard(width, height);
    RegisterKinds(board);
    InstallActionProbes();
    mz::Board::blockChainCount = 0;
    return board;
}

// Cells and balls from rows: the characters of level_test::Draw, except
// that the level map's letters 'a' to 's' stand for the special balls (the
// single-colour removers g, h, q, o, p, r, s are colours 1 to 7).
inline void Lay(mz::Board& board, const Rows& rows)
{
    Rows plain = rows;
    for (std::string& row : plain)
        for (char& c : row)
            if (c >= 'a' && c <= 's')
                c = '.';
    level_test::Draw(board, plain);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] >= 'a' && rows[y][x] <= 's')
                level_test::PutBall(board, int(x), int(y), board.generator.CreateBallFromChar(rows[y][x]));
}

// The board read back in the characters of Lay.
inline Rows Look(const mz::Board& board)
{
    Rows rows = level_test::Picture(board);
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y)
            if (const core::ptr<mz::Ball>& ball = board.balls.columns[x][y])
                if (const char letter = LetterOf(*ball); letter != 0)
                    rows[y][x] = ball->locked ? 'L' : letter;
    return rows;
}

// The power-up catalogue of the tests: every level charges at once.
inline void LoadPowerupTable()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const char* const kinds[][3] = {
        {"remove_row", "halfwidth", "1"}, {"remove_col", "halfwidth", "0"}, {"remove_block", "halfwidth", "1"},
        {"remove_color", "halfwidth", "0"}, {"recolor", "halfwidth", "1"}, {"reshuffle", "halfwidth", "3"},
        {"remove_rb", "count", "3"},      {"rnd_bombs", "count", "2"},
    };
    std::string text = "<powerups>";
    for (const auto& kind : kinds)
        text += std::string("<powerup name=\"") + kind[0] + "\"><level price=\"1\"><option name=\"" + kind[1] +
                "\" value=\"" + kind[2] + "\"/><filling_time><level time=\"0\"/></filling_time></level></powerup>";
    text += "</powerups>";
    test_support::ScratchFolder::Put("data/powerups_actions_test.xml", text);
    core::Singleton<PowerupTable>::Instance()->LoadTable("data/powerups_actions_test.xml");
}

// The player owns exactly these power-ups ("name:level" joined by ";"),
// all charged.
inline void Own(const std::string& powerups)
{
    LoadPowerupTable();
    PowerupSet* set = core::Singleton<PowerupSet>::Instance();
    set->Parse(powerups);
    set->UpdateAll(core::Singleton<core::Clock>::Instance()->GetTime());
}

// The power-up is armed, as its button does it.
inline void Arm(const std::string& name)
{
    core::Singleton<PowerupSet>::Instance()->Select(name);
}

} // namespace actions_test
