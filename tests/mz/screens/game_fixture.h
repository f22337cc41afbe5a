// The playing field's tests: game screens loaded through the root window
// from inline gui text whose handlers' code is the event's name, levels and
// players made in memory, frames of 16 ms of game time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mz/screens/game.h"
#include "oru/core/context.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/effects/effect_layer.h"
#include "oru/gui/root_window.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/io/memory_stream.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/powerup_set.h"
#include "settings/users.h"
#include "tests/mz/screens/screens_fixture.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace game_test {

using Strings = std::vector<std::string>;

// Every event the playing field raises, each answered by its own name.
inline const Strings& AllEvents()
{
    static const Strings events = {"on_update",         "on_first_level_start", "on_first_frame",
                                   "on_timeout",        "powerups_tutorial",    "default_appear",
                                   "remove_row_appear", "chain_appear",         "after_first_remove",
                                   "timer_tutorial",    "on_lose",              "on_win",
                                   "after_win",         "after_last_level"};
    return events;
}

struct LevelOptionsAndMap {
    LevelOptionsAndMap(int id_ = 0, std::string background_ = std::string(), char area_ = '1', char plates_ = '1',
              std::string colors_ = "5")
        : id(id_), background(std::move(background_)), area(area_), plates(plates_), colors(std::move(colors_))
    {
    }

    // -1 for a level without an id.
    int id = 0;
    std::string background;
    // 352 characters each; the defaults give a full board with a plate on
    // every cell, no emitters and no balls.
    char area = '1';
    char plates = '1';
    // The "colors" option; empty for none.
    std::string colors = "5";
    // Emitters along the top row, so that the level can be played.
    bool emitters = false;
};

inline std::string LevelXml(const LevelOptionsAndMap& level)
{
    const std::string all(352, '0');
    const std::string emitters = level.emitters ? std::string(22, '1') + std::string(352 - 22, '0') : all;
    const std::string map = std::string(352, level.area) + ";" + emitters + ";" + std::string(352, level.plates) +
                            ";" + all + ";" + all;
    std::string xml = level.id < 0 ? "<level>" : "<level id=\"" + std::to_string(level.id) + "\">";
    xml += "<options><option name=\"map\" value=\"" + map + "\"/><option name=\"time_limit\" value=\"600\"/>";
    if (!level.colors.empty())
        xml += "<option name=\"colors\" value=\"" + level.colors + "\"/>";
    if (!level.background.empty())
        xml += "<option name=\"background\" value=\"" + level.background + "\"/>";
    return xml + "</options></level>";
}

inline void SetLevels(const std::vector<LevelOptionsAndMap>& levels)
{
    std::string xml = "<levelset>";
    for (const LevelOptionsAndMap& level : levels)
        xml += LevelXml(level);
    xml += "</levelset>";
    LevelSet* set = core::Singleton<LevelSet>::Instance();
    set->LoadFromStream(core::ptr<io::IStream>(new io::MemoryStream(xml)));
    // The set numbers its levels by position; the tests give some others.
    for (size_t i = 0; i < levels.size(); ++i)
        if (const core::ptr<Level> level = set->GetLevel(uint32_t(i)))
            level->SetId(levels[i].id);
}

// Levels whose ids are their positions.
inline void SetLevels(int count)
{
    std::vector<LevelOptionsAndMap> levels;
    for (int i = 0; i < count; ++i)
        levels.push_back(LevelOptionsAndMap{i});
    SetLevels(levels);
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        gui::RegisterWidgets();
        mz::Game::RegisterType();
        Users* users = core::Singleton<Users>::Instance();
        for (const std::string& name : users->GetNames())
            users->Delete(name);
        // The power-ups of an earlier test's player would raise the power-up
        // tutorial in this one.
        core::Singleton<PowerupSet>::Instance()->Parse("");
        core::Singleton<PowerupSet>::Instance()->Select("");
        Data()->Set("custom_play", Value(std::string("0")));
        core::Singleton<Config>::Instance()->Set("timeout_time", Value(0u));
        core::Singleton<Config>::Instance()->Set("cheats_enabled", Value(std::string("false")));
        SetLevels(10);
    }

    void TearDown() override
    {
        gui::RootWindow::Instance()->Clear();
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
    }

    static core::Context* Data() { return core::Singleton<core::Context>::Instance(); }

    // A selected player with these options.
    static core::ptr<User> AddPlayer(const std::vector<std::pair<std::string, uint32_t>>& options)
    {
        core::ptr<User> player(new User("Tess"));
        for (const auto& [name, value] : options)
            player->Set(name, Value(value));
        core::Singleton<Users>::Instance()->Add(player);
        core::Singleton<Users>::Instance()->Select("Tess");
        return player;
    }

    // Loads a game screen with a "back" window and a playing field of 30
    // by 30 cells at (70, 60) that answers the events; the field, not held.
    mz::Game* LoadGame(const Strings& events = AllEvents())
    {
        std::string xml = "<gui><container id=\"back\" x=\"0\" y=\"0\" w=\"800\" h=\"600\"/>"
                          "<sg_board id=\"board\" x=\"70\" y=\"60\" w=\"660\" h=\"480\"><handlers>";
        for (const std::string& event : events)
            xml += "<handler name=\"" + event + "\" code=\"" + event + "\"/>";
        xml += "</handlers></sg_board></gui>";
        // Parsed files are cached by name: every screen gets its own.
        const std::string name = "game" + std::to_string(screens_++) + ".xml";
        test_support::ScratchFolder::Put(name, xml);
        gui::RootWindow::Instance()->LoadGui(name, true);
        return Field();
    }

    // The playing field of the current screen, or null.
    static mz::Game* Field()
    {
        const core::ptr<gui::Window> window = gui::RootWindow::Instance()->FindChild("board");
        return dynamic_cast<mz::Game*>(window.get());
    }

    void Frame(uint32_t ms = 16)
    {
        time.Advance(ms);
        gui::RootWindow::Instance()->Update();
    }

    // The events raised since the last call, in order, without
    // "on_update".
    Strings Events()
    {
        Strings events;
        for (const std::string& line : engine.log)
            if (line.rfind("eval:", 0) == 0 && line != "eval:on_update")
                events.push_back(line.substr(5));
        engine.log.clear();
        return events;
    }

    static void Command(const std::string& name)
    {
        if (const core::ptr<core::Functor> command = core::Singleton<core::FunctorRegistry>::Instance()->Parse(name))
            (*command)();
    }

    gui_test::FakeScriptEngine engine;
    gui_test::GameTime time;
    // Across the tests of the process: a name parsed once is not parsed
    // again.
    static inline int screens_ = 0;
};

} // namespace game_test
