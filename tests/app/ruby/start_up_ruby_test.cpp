// Start-up with the interpreter: the script classes come after the power-up
// table and before the splash screen, whose scripts then drive the game
// through the commands; a screen switch asked for while a preload runs is
// ignored.
#include <algorithm>

#include "oru/gui/root_window.h"
#include "oru/script/ruby/engine_ruby.h"
#include "tests/app/app_fixture.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

using StartUpRubyTest = AppTest;

TEST_F(StartUpRubyTest, SplashScriptsRunTheCommandsThroughTheInterpreter)
{
    folder.Put("data/gui/splash/splash1.xml", R"x(<gui><handlers>
        <handler name="on_load" code="$splash = RootWindow.class.name; call_functor('preload_map')"/>
        </handlers></gui>)x");
    folder.Put("data/preload_map", "a.png");
    folder.Put("a.png", "png");
    folder.Put("data/gui/load_nl.xml", "<gui/>");
    folder.Put("data/gui/load.xml",
               R"x(<gui><handlers><handler name="on_load" code="call_functor('preload_shop')"/></handlers></gui>)x");
    folder.Put("data/gui/map2.xml", R"x(<gui><handlers><handler name="on_load" code="$map = 1"/></handlers></gui>)x");
    // The interpreter measures its stack from where it starts: here, as the
    // game's main does, not deeper inside start-up.
    script::EngineRuby::Install();
    test_support::LogCapture log;
    NxApp* real = new NxApp;  // as in the game, never deleted
    real->Init();

    const auto& lines = log.Lines();
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("LOAD: data/powerups.xml"), at("Window::InitRuby start"));
    EXPECT_LT(at("Window::InitRuby done"), at("LOAD: data/gui/splash/splash1.xml"));
    EXPECT_LT(at("LOAD: data/gui/splash/splash1.xml"), at("LOAD: data/preload_map"));
    EXPECT_TRUE(log.Contains("Warning: \"preload_shop\" ignored while a preload runs"));
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              std::vector<std::string>{"data/gui/map2.xml"});
    script::Engine* engine = core::Singleton<script::Engine>::Instance();
    EXPECT_EQ(engine->GetGlobal("splash")->ToString(), "Class");
    EXPECT_EQ(engine->GetGlobal("map")->ToInt(), 1);
    // Also when the loading screen comes back at the pop, its command is
    // refused: once here, once there.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Warning: \"preload_shop\" ignored while a preload runs"), 2);
    EXPECT_FALSE(log.Contains("LOAD: data/preload_shop"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("EngineRuby:"), std::string::npos) << line;
}

// A script that a screen requires and that cannot be read leaves a screen
// that answers nothing: at start-up and at a switch the player is told the
// screen, the script and why, and the program ends with a failure.
TEST_F(StartUpRubyTest, AScreensScriptThatCannotBeReadIsToldAndEndsTheProgram)
{
    const struct {
        const char* script;  // data/scripts/main.rb; null: none
        const char* text;
    } cases[] = {
        {"def on_click\n  x = [1, 2\nend\n",
         "The game cannot start: data/gui/splash/splash1.xml cannot be loaded (data/scripts/main.rb: "},
        {"$main = 1\ncall_functor('preload_shop')\n",
         "The game cannot go on: data/scripts/shop.rb cannot be loaded (data.pak is missing). "
         "Please reinstall the game."},
    };
    script::EngineRuby::Install();
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (!first) {
            UninstallPlatform();
            ForgetServices();
            InstallPlatform(&renderer);
        }
        first = false;
        folder.Put("data/gui/splash/splash1.xml", R"x(<gui><handlers>
            <handler name="on_load" code="require 'data/scripts/main.rb'"/></handlers></gui>)x");
        folder.Put("data/scripts/main.rb", c.script);
        folder.Put("data/gui/shop.xml", R"x(<gui><handlers>
            <handler name="on_load" code="require 'data/scripts/shop.rb'"/></handlers></gui>)x");
        folder.Put("data/preload_shop", "");
        folder.Put("data/gui/load.xml", "<gui/>");
        folder.Put("data/gui/load_nl.xml", "<gui/>");
        boxes.clear();
        RecordBoxes();
        test_support::LogCapture log;
        NxApp* real = new NxApp;  // as in the game, never deleted
        real->Init();
        endsForAFile = true;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].find(std::string("Some files are corrupt: ") + c.text), 0u) << boxes[0];
        EXPECT_TRUE(log.ContainsText(c.text));
        EXPECT_FALSE(real->IsRunning());
        EXPECT_EQ(real->GetExitStatus(), 1);
    }
}

} // namespace
} // namespace app_test
