// The commands: each screen switch by its row, the first preload behind the
// logo, the splash screen again, and the shell commands.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "mz/board/board.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/gui/root_window.h"
#include "oru/io/memory_stream.h"
#include "oru/render/texture_manager.h"
#include "settings/level_set.h"
#include "tests/app/app_fixture.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

class CommandsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Screen("data/gui/splash/splash1.xml", "splash");
        Screen("data/gui/load.xml", "load");
        Screen("data/gui/load_nl.xml", "load_nl");
        Screen("data/gui/logo.xml", "logo");
        Screen("data/gui/logo_not_loaded.xml", "logo_not_loaded");
        Screen("data/gui/logo_loaded.xml", "logo_loaded");
        folder.Put("data/levels.xml", LevelSetXml("240"));
        PutBoardResources();
        app.Init();
        journal.clear();
    }

    // One level of a full board with a plate on every cell and emitters
    // along the top row, in five colours.
    static std::string LevelSetXml(const std::string& timeLimit)
    {
        const std::string emitters = std::string(22, '1') + std::string(352 - 22, '0');
        const std::string map = std::string(352, '1') + ";" + emitters + ";" + std::string(352, '1');
        return "<levelset><level><options><option name=\"time_limit\" value=\"" + timeLimit +
               "\"/><option name=\"map\" value=\"" + map +
               "\"/><option name=\"colors\" value=\"5\"/></options></level></levelset>";
    }

    // The board's shared resources, which the switches to the menu and the
    // game load (once per process): each an empty document of its kind,
    // under every name the shipped data has for one.
    void PutBoardResources()
    {
        const std::pair<const char*, const char*> kinds[] = {
            {"tilemaps", "<tilemap/>"}, {"sprites", "<sprite/>"}, {"effects", "<effect/>"}};
        for (const auto& [kind, text] : kinds)
            for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DATA) + "/" + kind))
                folder.Put(std::string("data/") + kind + "/" + entry.path().filename().string(), text);
    }

    // A screen whose load handler names it.
    void Screen(const std::string& file, const std::string& name)
    {
        folder.Put(file, "<gui><handlers><handler name=\"on_load\" code=\"" + name + "\"/></handlers></gui>");
    }

    static std::vector<std::string> Loaded() { return core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(); }

    // Puts a name in the sample and the texture cache (both fail to load
    // here, which the caches remember like any other result).
    static void FillCaches()
    {
        core::Singleton<audio::SampleManager>::Instance()->Get("kept.ogg", core::FileNeed::kOptional);
        core::Singleton<render::TextureManager>::Instance()->Get("kept.png", core::FileNeed::kOptional);
    }
    static bool SampleCached()
    {
        return core::Singleton<audio::SampleManager>::Instance()->GetEntries().count("kept.ogg") != 0;
    }
    static bool TextureCached()
    {
        return core::Singleton<render::TextureManager>::Instance()->GetEntries().count("kept.png") != 0;
    }
};

TEST_F(CommandsTest, EachScreenSwitchPreloadsItsListThenShowsItsScreen)
{
    struct Row
    {
        const char* command;
        const char* list;
        const char* screen;
        bool board;
    };
    const Row rows[] = {
        {"preload_map", "map", "data/gui/map2.xml", false},
        {"preload_custom", "custom", "data/gui/map.xml", false},
        {"preload_jigsaw", "jigsaw", "data/gui/jigsaw.xml", false},
        {"preload_gallery", "gallery", "data/gui/gallery.xml", false},
        {"preload_garden", "garden", "data/gui/garden.xml", false},
        {"preload_garden2", "garden2", "data/gui/garden2.xml", false},
        {"preload_garden3", "garden3", "data/gui/garden3.xml", false},
        {"preload_shop", "shop", "data/gui/shop.xml", false},
        // The board's graphics load once per process, at the first of these.
        {"preload_main", "main", "data/gui/main.xml", true},
        {"preload_game", "game", "data/gui/game.xml", true},
    };
    // Another test in this process may have loaded them already.
    bool boardLoaded = mz::Board::Preloaded();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        folder.Put(std::string("data/preload_") + row.list, std::string(row.list) + ".png");
        folder.Put(std::string(row.list) + ".png", "png");
        Screen(row.screen, row.list);
        FillCaches();
        journal.clear();
        test_support::LogCapture log;
        RunCommand(row.command);
        EXPECT_EQ(Loaded(), std::vector<std::string>{row.screen});
        // Loading screen and overlay, then the loading screen again without
        // its overlay (the pop), then the screen.
        EXPECT_EQ(Only("eval:"), (std::vector<std::string>{"eval:load", "eval:load_nl", "eval:load",
                                                            "eval:" + std::string(row.list)}));
        EXPECT_TRUE(log.Contains(std::string("Loading texture ") + row.list + ".png"));
        EXPECT_FALSE(SampleCached());
        EXPECT_FALSE(TextureCached());
        bool boardNow = log.ContainsText("LOAD: data/sprites/");
        EXPECT_EQ(boardNow, row.board && !boardLoaded);
        boardLoaded = boardLoaded || row.board;
    }
}

TEST_F(CommandsTest, AGameOfALevelThatDoesNotReadIsRefusedAndTheMapStays)
{
    Screen("data/gui/map2.xml", "map");
    folder.Put("data/preload_map", "");
    RunCommand("preload_map");
    core::Singleton<LevelSet>::Instance()->LoadFromStream(
        core::ptr<io::IStream>(new io::MemoryStream(LevelSetXml("nan"))));
    journal.clear();
    test_support::LogCapture log;
    RunCommand("preload_game");
    EXPECT_EQ(Loaded(), std::vector<std::string>{"data/gui/map2.xml"});
    EXPECT_EQ(Only("eval:"), std::vector<std::string>{});
    EXPECT_TRUE(log.Contains("Error: level 1 cannot be played: time_limit \"nan\" is not a whole number of "
                             "seconds above 0"));
    EXPECT_NE(core::Singleton<core::Context>::Instance()->Get("level_problem").ToString(), "");
}

// The pictures of the list reach the screen without a second decode; what
// only the loading screen used goes once the screen stands.
TEST_F(CommandsTest, TheScreenFindsThePreloadedPicturesAndTheLoadingScreensGo)
{
    folder.Put("data/gui/load.xml", R"(<gui><image x="0" y="0" w="800" h="600" texture="load.png"/></gui>)");
    folder.Put("data/gui/shop.xml", R"(<gui><image x="0" y="0" w="800" h="600" texture="back.png"/>)"
                                    R"(<image x="0" y="0" w="80" h="60" texture="own.png"/></gui>)");
    folder.Put("data/preload_shop", "back.png\nlater.png");
    for (const char* picture : {"load.png", "back.png", "later.png", "own.png"})
        folder.Put(picture, "png");
    test_support::LogCapture log;
    RunCommand("preload_shop");
    const auto& lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Loading texture back.png"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Loading texture load.png"), 1);
    std::vector<std::string> cached;
    for (const auto& entry : core::Singleton<render::TextureManager>::Instance()->GetEntries())
        cached.push_back(entry.first);
    EXPECT_EQ(cached, (std::vector<std::string>{"back.png", "later.png", "own.png"}));
}

// A picture never kept (a background) is decoded once for the switch: the
// loading screen's at its load and again at the pop, the list's by the
// list and the screen. Once the screen stands the cache lets go of them.
TEST_F(CommandsTest, ASwitchDecodesEachNeverKeptPictureOnceAndLetsGoOfThemAfter)
{
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    textures->AddNeverKeep("load.png");
    textures->AddNeverKeep("back.png");
    textures->AddNeverKeep("other.png");
    folder.Put("data/gui/load.xml", R"(<gui><image x="0" y="0" w="800" h="600" texture="load.png"/></gui>)");
    folder.Put("data/gui/shop.xml", R"(<gui><image x="0" y="0" w="800" h="600" texture="back.png"/></gui>)");
    folder.Put("data/preload_shop", "back.png\nother.png");
    for (const char* picture : {"load.png", "back.png", "other.png"})
        folder.Put(picture, "png");
    test_support::LogCapture log;
    RunCommand("preload_shop");
    const auto& lines = log.Lines();
    for (const char* name : {"load.png", "back.png", "other.png"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Loading texture ") + name), 1) << name;
    EXPECT_TRUE(textures->GetEntries().empty());
    EXPECT_FALSE(textures->KeepsAll());
    // Outside a switch they are decoded at every use again.
    textures->Get("back.png");
    textures->Get("back.png");
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Loading texture back.png"), 3);
}

// Windows a screen saved over itself (the main menu under its profile
// screen) do not outlive a screen switch.
TEST_F(CommandsTest, AScreenSwitchDropsTheSavedScreens)
{
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    Screen("data/gui/main.xml", "main");
    Screen("data/gui/shop.xml", "shop");
    folder.Put("data/preload_shop", "");
    root->LoadGui("data/gui/main.xml", true);
    root->PushScreen();
    RunCommand("preload_shop");
    root->PopScreen();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"data/gui/shop.xml"});
    EXPECT_EQ(Only("eval:").back(), "eval:shop");
}

// The list is one of the game's files: a switch that finds it in no data
// source ends the game as a missing screen does.
TEST_F(CommandsTest, ASwitchWithoutItsListIsToldAndEndsTheProgram)
{
    Screen("data/gui/shop.xml", "shop");
    RecordBoxes();
    test_support::LogCapture log;
    RunCommand("preload_shop");
    ExpectToldAndEnded(log, "The game cannot go on: data/preload_shop cannot be loaded (data.pak is missing). "
                            "Please reinstall the game.");
}

TEST_F(CommandsTest, FirstPreloadLeavesTheLogoWithItsLoadedStateAndKeepsTheSamples)
{
    folder.Put("data/preload_main", "a.png\nb.png");
    folder.Put("a.png", "png");
    folder.Put("b.png", "png");
    FillCaches();
    RunCommand("preload");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"data/gui/logo.xml", "data/gui/logo_loaded.xml"}));
    EXPECT_EQ(Only("eval:"), (std::vector<std::string>{"eval:logo", "eval:logo_not_loaded", "eval:logo",
                                                        "eval:logo_loaded"}));
    EXPECT_TRUE(SampleCached());
    // The display mode was asked for: windowed, which it already is.
    EXPECT_TRUE(renderer.fullscreenCalls.empty());
}

TEST_F(CommandsTest, PlayShowsTheSplashScreenAgainWithoutTouchingTheDisplayMode)
{
    folder.Put("data/defaults.cfg", "fullscreen = true\n");
    folder.Put("data/preload_shop", "");
    Screen("data/gui/shop.xml", "shop");
    RunCommand("preload_shop");
    RunCommand("play(ignored)");
    EXPECT_EQ(Loaded(), std::vector<std::string>{"data/gui/splash/splash1.xml"});
    EXPECT_TRUE(renderer.fullscreenCalls.empty());
}

TEST_F(CommandsTest, AScreenSwitchDuringAPreloadIsIgnored)
{
    folder.Put("data/preload_map", "a.png\nb.png");
    folder.Put("a.png", "png");
    folder.Put("b.png", "png");
    folder.Put("data/preload_shop", "c.png");
    // The loading screen asks for another screen as it loads, and its
    // overlay's update (the root's handlers are the overlay's) while it shows.
    folder.Put("data/gui/load.xml", R"(<gui><handlers><handler name="on_load" code="call play"/></handlers></gui>)");
    folder.Put("data/gui/load_nl.xml",
               R"(<gui><handlers><handler name="on_update" code="call preload_shop"/></handlers></gui>)");
    Screen("data/gui/map2.xml", "map");
    test_support::LogCapture log;
    RunCommand("preload_map");
    EXPECT_TRUE(log.Contains("Warning: \"preload_shop\" ignored while a preload runs"));
    EXPECT_TRUE(log.Contains("Warning: \"play\" ignored while a preload runs"));
    EXPECT_FALSE(log.Contains("Loading texture c.png"));
    EXPECT_EQ(Loaded(), std::vector<std::string>{"data/gui/map2.xml"});
    EXPECT_FALSE(app.IsPreloading());
    // Afterwards the commands work again.
    RunCommand("play");
    EXPECT_EQ(Loaded(), std::vector<std::string>{"data/gui/splash/splash1.xml"});
}

TEST_F(CommandsTest, ShellCommandsOpenOnlyWebAddresses)
{
    std::string opened = folder.Path().string() + "/opened.txt";
    std::string opener = folder.Path().string() + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    chmod(opener.c_str(), 0755);
    compat_win32_TestSetOpener(opener);
    test_support::LogCapture log;
    // The shipped shortcuts hold no address.
    folder.Put("website.url", "[InternetShortcut]\r\nURL=\r\n");
    RunCommand("run_website_url");
    RunCommand("run_play_url");
    RunCommand("other_games");
    EXPECT_TRUE(log.Contains("ShellExecute: website.url holds no web address, nothing opened"));
    EXPECT_TRUE(log.Contains("ShellExecute: play.url holds no web address, nothing opened"));
    EXPECT_TRUE(log.Contains("other_games: no address, nothing opened"));
    // An address put in the shortcut is handed to the opener.
    folder.Put("website.url", "[InternetShortcut]\r\nURL=https://example.org/reef\r\n");
    RunCommand("run_website_url");
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.empty() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(opened);
        std::getline(in, line);
        if (line.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(line, "https://example.org/reef");
}

// A screen a switch leads to that cannot be read would leave the player
// before a screen that answers nothing: the player is told which file failed
// and why, as at start-up, and the program ends with a failure.
struct BrokenSwitch
{
    const char* command;
    const char* list;
    const char* screen;
    const char* text;  // null: no such file
    const char* reason;
};

void PrintTo(const BrokenSwitch& c, std::ostream* out) { *out << c.command; }

class BrokenSwitchTest : public CommandsTest, public ::testing::WithParamInterface<BrokenSwitch>
{
};

TEST_P(BrokenSwitchTest, TheScreenThatCannotBeReadIsToldAndEndsTheProgram)
{
    const BrokenSwitch& c = GetParam();
    if (c.text != nullptr)
        folder.Put(c.screen, c.text);
    folder.Put(std::string("data/preload_") + c.list, "");
    RecordBoxes();
    test_support::LogCapture log;
    ASSERT_TRUE(app.IsRunning());
    RunCommand(c.command);
    ExpectToldAndEnded(log, "The game cannot go on: " + std::string(c.screen) + " cannot be loaded (" + c.reason +
                                "). Please reinstall the game.");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BrokenSwitchTest,
    ::testing::Values(BrokenSwitch{"preload_main", "main", "data/gui/main.xml", "<gui><image></gui>",
                                   "Error reading end tag"},
                      // Here the archive is missing, the likeliest cause.
                      BrokenSwitch{"preload_shop", "shop", "data/gui/shop.xml", nullptr, "data.pak is missing"},
                      BrokenSwitch{"preload_map", "map", "data/gui/map2.xml", "<map/>", "it holds no gui element"},
                      BrokenSwitch{"preload", "main", "data/gui/logo_loaded.xml", "<gui>",
                                   "Error reading Element value"}),
    [](const ::testing::TestParamInfo<BrokenSwitch>& info) { return std::string(info.param.command); });

// A switch's loading screen is a screen like any other; it is read again
// at its pop, and the player is told once.
TEST_F(CommandsTest, ALoadingScreenThatCannotBeReadIsToldOnce)
{
    folder.Put("data/preload_shop", "a.png");
    folder.Put("data/gui/shop.xml", "<gui/>");
    folder.Put("data/gui/load.xml", "<gui><x></gui>");
    RecordBoxes();
    test_support::LogCapture log;
    RunCommand("preload_shop");
    ExpectToldAndEnded(log, "The game cannot go on: data/gui/load.xml cannot be loaded (Error reading end tag). "
                            "Please reinstall the game.");
}

} // namespace
} // namespace app_test
