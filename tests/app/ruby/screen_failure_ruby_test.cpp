// The game's own screens and scripts in the real frame loop with the
// interpreter, driven by clicks as a player drives them: a screen the
// scripts open themselves (gui_load, gui_load_nc), or the script such a
// screen runs, that cannot be read ends the game as a screen switch does.
#include <filesystem>
#include <functional>
#include <string>

#include "oru/gui/root_window.h"
#include "oru/script/ruby/engine_ruby.h"
#include "settings/user.h"
#include "tests/app/app_fixture.h"
#include "tests/app/ruby/driven_app.h"
#include "tests/support/damaged_copy.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

struct DamagedScreen
{
    const char* name;
    const char* file;     // put in place of the shipped one; null: none
    const char* text;     // its bytes
    bool player;          // a player exists already: the menu shows
    const char* button;   // the menu's button that opens the screen
    const char* told;     // what the player is told, from its start
};

void PrintTo(const DamagedScreen& c, std::ostream* out) { *out << c.name; }

class GameRunTest : public AppTest
{
protected:
    // The shipped data: the screens and scripts copied, so that one can be
    // damaged, the rest linked.
    void StageGameData()
    {
        const fs::path source(SOURCE_DATA);
        // In place of the fixture's few files.
        fs::remove_all("data");
        fs::create_directory("data");
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            const fs::path name = entry.path().filename();
            if (name == "gui" || name == "scripts")
                fs::copy(entry.path(), "data" / name, fs::copy_options::recursive);
            else
                fs::create_symlink(entry.path(), "data" / name);
        }
    }

    // A click at the window's centre, as the display sends it.
    void ClickAt(const core::ptr<gui::Window>& window)
    {
        const math::Rect r = window->GetRect();
        const int x = int((r.left + r.right) / 2);
        const int y = int((r.top + r.bottom) / 2);
        Pointer(SDL_MOUSEMOTION, x, y);
        Pointer(SDL_MOUSEBUTTONDOWN, x, y);
        Pointer(SDL_MOUSEBUTTONUP, x, y);
    }

    // Runs the game as a player goes on, a click every few frames on the
    // first of these that stands: the screen's own button (when one is
    // named), Continue under the logo, the splash screen anywhere. The game
    // that still runs after kMaxFrames is ended.
    static constexpr int kMaxFrames = 600;
    DrivenApp* PlayClickingOn(const char* button)
    {
        auto* game = new DrivenApp;  // as in the game, never deleted
        game->afterFrame = [this, game, button](int frame) {
            if (frame >= kMaxFrames)
                game->Exit();
            if (frame % 5 != 0)
                return;
            gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
            for (const char* target : {button, "continue", "anywhere"}) {
                if (target == nullptr)
                    continue;
                if (const core::ptr<gui::Window> window = root->FindChild(target)) {
                    ClickAt(window);
                    return;
                }
            }
        };
        core::Singleton<platform::Platform>::Instance()->Run(game);
        return game;
    }
};

class ScreenFailureRubyTest : public GameRunTest, public ::testing::WithParamInterface<DamagedScreen>
{
};

TEST_P(ScreenFailureRubyTest, IsToldAndEndsTheGame)
{
    const DamagedScreen& c = GetParam();
    StageGameData();
    if (c.text != nullptr)
        folder.Put(c.file, c.text);
    else
        fs::remove(c.file);
    if (c.player) {
        Users::SetFileName(platform->GetDataFolder(0, "Brinemark") + "/users.dat");
        core::Singleton<Users>::Instance()->Add(core::ptr<User>(new User("Tess")));
        core::Singleton<Users>::Instance()->Save();
    }
    // The interpreter measures its stack from where it starts: here, not
    // deeper inside the loop.
    script::EngineRuby::Install();
    RecordBoxes();
    test_support::LogCapture log;

    // On to the menu (a click on the splash screen, then Continue under the
    // logo), then the menu's button.
    DrivenApp* game = PlayClickingOn(c.button);

    endsForAFile = true;
    EXPECT_LT(game->frames, kMaxFrames) << "the game went on";
    EXPECT_TRUE(log.Contains(c.player ? "menu Tess" : "screen main"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find(std::string("Some files are corrupt: ") + c.told), 0u) << boxes[0];
    EXPECT_TRUE(log.ContainsText(c.told));
    EXPECT_FALSE(game->IsRunning());
    EXPECT_EQ(game->GetExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Game, ScreenFailureRubyTest,
    ::testing::Values(
        // A new player's first start: the menu opens the players' screen.
        DamagedScreen{"Profiles", "data/gui/profiles.xml", "<gui><image></gui>", false, nullptr,
                      "The game cannot go on: data/gui/profiles.xml cannot be loaded (Error reading end tag). "
                      "Please reinstall the game."},
        DamagedScreen{"OptionsScript", "data/scripts/options.rb", "def options_load\n  x = [1, 2\nend\n", true,
                      "options",
                      "The game cannot go on: data/gui/options.xml cannot be loaded (data/scripts/options.rb: "},
        // Named like every other file that no data source has.
        DamagedScreen{"MissingOptionsScript", "data/scripts/options.rb", nullptr, true, "options",
                      "The game cannot go on: data/scripts/options.rb cannot be loaded (data.pak is missing). "
                      "Please reinstall the game."},
        // Loaded over the menu.
        DamagedScreen{"Help", "data/gui/help.xml", "<gui>", true, "help",
                      "The game cannot go on: data/gui/help.xml cannot be loaded (Error reading Element value). "
                      "Please reinstall the game."},
        // No archive here: its absence is the likeliest cause.
        DamagedScreen{"Credits", "data/gui/credits.xml", nullptr, true, "credits",
                      "The game cannot go on: data/gui/credits.xml cannot be loaded (data.pak is missing). "
                      "Please reinstall the game."}),
    [](const ::testing::TestParamInfo<DamagedScreen>& info) { return std::string(info.param.name); });

// A file the screens need, damaged in the localised folder, played the same
// way: the buttons of a style, the texts that name the fonts and the
// power-up table would leave controls that answer nothing.
struct DamagedFile
{
    const char* name;
    const char* file;
    const char* told;  // what the player is told, from its start
    bool started;      // the game ran frames before the file was met
};

void PrintTo(const DamagedFile& c, std::ostream* out) { *out << c.name; }

class DamagedFileRubyTest : public GameRunTest, public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(DamagedFileRubyTest, IsToldAndEndsTheGame)
{
    const DamagedFile& c = GetParam();
    StageGameData();
    folder.Put("xdg/Brinemark/config.cfg", "localized_data = loc/\n");
    folder.Put(std::string("loc/") + c.file,
               test_support::DamagedCopy(test_support::ReadWholeFile(SOURCE_DATA + std::string(c.file).substr(4))));
    script::EngineRuby::Install();
    RecordBoxes();
    test_support::LogCapture log;

    // On as a new player goes.
    DrivenApp* game = PlayClickingOn(nullptr);

    endsForAFile = true;
    EXPECT_LT(game->frames, kMaxFrames) << "the game went on";
    // Met at start-up, the file ends the start before any frame.
    EXPECT_EQ(game->frames > 0, c.started) << game->frames;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find(std::string("Some files are corrupt: ") + c.told), 0u) << boxes[0];
    const std::string end = "). Please reinstall the game.";
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - end.size()), end) << boxes[0];
    EXPECT_TRUE(log.ContainsText(c.told));
    EXPECT_FALSE(game->IsRunning());
    EXPECT_EQ(game->GetExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Game, DamagedFileRubyTest,
    ::testing::Values(
        // Under the logo: its Continue.
        DamagedFile{"ButtonStyle", "data/gui/styles/btn_big.xml",
                    "The game cannot go on: data/gui/styles/btn_big.xml cannot be loaded (", true},
        DamagedFile{"Texts", "data/i18n/en.xml", "The game cannot start: data/i18n/en.xml cannot be loaded (", false},
        DamagedFile{"PowerupTable", "data/powerups.xml",
                    "The game cannot start: data/powerups.xml cannot be loaded (", false}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

} // namespace
} // namespace app_test
