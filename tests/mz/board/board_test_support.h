// Shared pieces of the ball board tests: the game clock set by hand, a
// scratch data folder holding the board's configuration and resources for
// the whole run (written once, before the first board loads them), and
// sprite files written on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/game/sprite.h"
#include "settings/config.h"
#include "settings/users.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace board_test {

// The game clock reads exactly this time until the next call.
inline void SetGameTime(uint32_t now)
{
    core::SetRealTimeSource([now] { return now; });
    core::Singleton<core::Clock>::Destroy();
    core::Singleton<core::Clock>::Instance();
}

// A sprite file with one looping animation per name, the first the
// default, 36 by 36 units.
inline std::string SpriteText(const std::vector<std::string>& animations)
{
    std::string text = "<sprite x=\"0\" y=\"0\" w=\"36\" h=\"36\">";
    for (size_t i = 0; i < animations.size(); ++i) {
        text += "<animation name=\"" + animations[i] + "\" loop=\"true\"";
        text += i == 0 ? " default=\"true\"/>" : "/>";
    }
    return text + "</sprite>";
}

// Writes the sprite file (under a name no other test uses: parsed files
// are cached for the run) and loads it.
inline core::ptr<game::Sprite> MakeSprite(const std::string& name, const std::vector<std::string>& animations)
{
    const std::string file = "data/sprites/test_" + name + ".xml";
    test_support::ScratchFolder::Put(file, SpriteText(animations));
    return core::ptr<game::Sprite>(new game::Sprite(file));
}

// The resource files a board loads; wow2.xml is left out and noresult.xml
// does not parse, so the tests see both failures.
class BoardData : public ::testing::Environment {
public:
    void SetUp() override
    {
        Users::SetFileName("");
        Config::SetFileName("");
        folder_ = std::make_unique<test_support::ScratchFolder>();
        Put("data/defaults.cfg",
            "fall_delay = 300\nlightwave_threshold = 8000\nwow1 = 300\nwow2 = 600\nwow3 = 1000\n"
            "replater_action_period = 5000\nmakebadball_action_period = 4000\n");
        core::Singleton<Config>::Instance()->LoadDefaults("data/defaults.cfg");
        effects::RegisterEffect();

        Put("data/tilemaps/board.xml",
            "<tilemap><tile name=\"lock\" color=\"ff0000\"/><tile name=\"plate1\" color=\"00ff00\"/>"
            "<tile name=\"plate5\" color=\"0000ff\"/></tilemap>");
        Put("data/sprites/highlight.xml", SpriteText({"default"}));
        Put("data/sprites/highlight2.xml", SpriteText({"default", "strong"}));
        for (const std::string& name : EffectFiles()) {
            if (name == "wow2.xml")
                continue;
            const bool broken = name == "noresult.xml";
            Put("data/effects/" + name, broken ? "<effect><effect>" : "<effect><effect x=\"3\"/></effect>");
        }

        test_support::LogCapture log;
        mz::Board::Preload();
        preloadLog = log.Lines();
    }

    static std::vector<std::string> EffectFiles()
    {
        std::vector<std::string> names;
        for (int i = 0; i < 8; ++i) {
            names.push_back("remove_ball" + std::to_string(i) + ".xml");
            names.push_back("all_ball_remove" + std::to_string(i) + ".xml");
        }
        for (const char* name :
             {"b_remove_row.xml", "b_remove_col.xml", "b_remove_row2.xml", "b_remove_col2.xml",
              "b_remove_row3.xml", "b_remove_col3.xml", "b_remove_cross.xml", "b_remove_diag_left.xml",
              "b_remove_diag_right.xml", "b_remove_diag_cross.xml", "remove_token.xml", "remove_token5.xml",
              "remove_token10.xml", "ball_drop.xml", "noresult.xml", "b_remove_block.xml",
              "b_remove_block0.xml", "b_remove_block2.xml", "b_remove_block_snd.xml",
              "b_remove_block0_snd.xml", "b_remove_block2_snd.xml", "b_remove_block_chain_snd.xml",
              "b_remove_block_chain2_snd.xml", "unlock.xml", "add_time.xml", "remove_plate0.xml",
              "remove_plate1.xml", "remove_plate2.xml", "remove_color.xml", "remove_plates.xml",
              "recolor_cell.xml", "recolor.xml", "recolor2.xml", "recolor3.xml", "reshuffle.xml",
              "reshuffle2.xml", "reshuffle3.xml", "remove_rbs.xml", "remove_rb.xml", "rnd_bombs.xml",
              "insert_bomb.xml", "restore_plate.xml", "makebadball.xml", "wow1.xml", "wow2.xml",
              "wow3.xml", "score.xml", "bonus_score.xml"})
            names.push_back(name);
        return names;
    }

    void TearDown() override { folder_.reset(); }

    // What the first Preload logged.
    static inline std::vector<std::string> preloadLog;

private:
    static void Put(const std::string& name, const std::string& text)
    {
        test_support::ScratchFolder::Put(name, text);
    }

    std::unique_ptr<test_support::ScratchFolder> folder_;
};

inline ::testing::Environment* const boardData = ::testing::AddGlobalTestEnvironment(new BoardData());

} // namespace board_test
