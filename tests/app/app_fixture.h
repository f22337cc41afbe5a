// The application on the real Win32 platform stand-in (offscreen), in a
// scratch working directory with its own per-user folder, on a test timer,
// with a renderer that records frames and tiles and a script engine that
// records handler code into the same journal. Code "call NAME" runs the
// named command, as a screen's script would with call_functor.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/nx_app.h"
#include "compat/win32/sdl_bridge.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/audio/device.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/damaged_files.h"
#include "oru/core/functor_registry.h"
#include "oru/effects/effect_layer.h"
#include "oru/gui/root_window.h"
#include "oru/gui/style_cache.h"
#include "oru/input/keyboard.h"
#include "oru/input/mouse.h"
#include "oru/io/file.h"
#include "oru/io/loader.h"
#include "oru/io/pak_file.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/font_manager.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"
#include "oru/script/engine.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "settings/users.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32_platform.h"

namespace app_test {

using Journal = std::vector<std::string>;

class JournalRender : public test_support::NullRender
{
public:
    explicit JournalRender(Journal* journal) : journal_(journal) {}
    void BeginFrame() override { journal_->push_back("begin"); }
    void EndFrame() override
    {
        journal_->push_back("end");
        if (onEndFrame)
            onEndFrame();
    }
    void SetVirtualSize(float w, float h) override
    {
        journal_->push_back("virtual " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
    }
    void DrawTile(const math::Rect& r, const render::Tile&) override
    {
        journal_->push_back("tile " + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + " " +
                            std::to_string(int(r.right - r.left)) + "x" + std::to_string(int(r.bottom - r.top)));
    }

    std::function<void()> onEndFrame;

private:
    Journal* journal_;
};

class JournalEngine : public gui_test::FakeScriptEngine
{
public:
    explicit JournalEngine(Journal* journal) : journal_(journal) {}
    core::ptr<script::IValue> Eval(const std::string& code) override
    {
        journal_->push_back("eval:" + code);
        if (code.rfind("call ", 0) == 0) {
            core::ptr<core::Functor> command =
                core::Singleton<core::FunctorRegistry>::Instance()->Parse(code.substr(5));
            if (command)
                (*command)();
        }
        return gui_test::FakeScriptEngine::Eval(code);
    }

private:
    Journal* journal_;
};

// The application with the recording engine in place of the interpreter.
class TestApp : public NxApp
{
public:
    explicit TestApp(script::IEngine* engine) : engine_(engine) {}
    using NxApp::Start;

protected:
    void InstallScriptEngine() override { core::Singleton<script::Engine>::Instance()->SetImplementation(engine_); }

private:
    script::IEngine* engine_;
};

class AppTest : public test_support::Win32Fixture
{
protected:
    void SetUp() override
    {
        ForgetServices();
        setenv("XDG_DATA_HOME", (folder.Path() / "xdg").c_str(), 1);
        InstallPlatform(&renderer);
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        folder.Put("play.url", "[InternetShortcut]\r\nURL=\r\n");
        // What start-up reads and the game cannot do without, empty: a file
        // no data source has ends the game. The renderer decodes nothing.
        for (const StartFile& file : kStartFiles)
            folder.Put(file.name, file.text);
    }

    struct StartFile
    {
        const char* name;
        const char* text;
    };
    static constexpr StartFile kStartFiles[] = {
        {"data/defaults.cfg", ""},
        {"data/levels.xml", "<levelset/>"},
        {"data/powerups.xml", "<powerups/>"},
        {"data/gfx/mouse/cursor1.png", "png"},
    };

    // Packs the files (already put) with the start files into data.pak and
    // takes them out of the working directory: the game has them from the
    // archive alone.
    static void PackWithStartFiles(std::vector<std::string> items)
    {
        for (const StartFile& file : kStartFiles)
            items.push_back(file.name);
        io::PakFile pak;
        for (const std::string& item : items)
            pak.AddItem(item, core::ptr<io::IStream>());
        pak.Write(core::ptr<io::IStream>(new io::File("data.pak", io::File::kWrite)));
        for (const std::string& item : items)
            std::filesystem::remove(item);
    }

    void TearDown() override
    {
        // A game that ended on its way, headless and with no one looking,
        // was not the game the test meant to run.
        if (!endsForAFile) {
            for (const std::vector<std::string>* told : {&boxes, &messageBoxes})
                EXPECT_TRUE(told->empty()) << "the game ended for a file: " << told->front();
            EXPECT_EQ(app.GetExitStatus(), 0) << "the game ended for a file";
        }
        compat_win32_TestSetMessageBoxHook(nullptr);
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
        UninstallPlatform();
    }

    // The services the application brings up live on in the process after
    // a test: cached screen files and pictures of a scratch folder since
    // deleted, commands bound to an application object since destroyed.
    // Each test starts from none of them, whatever ran before it.
    static void ForgetServices()
    {
        core::Singleton<gui::RootWindow>::Destroy();
        core::Singleton<effects::EffectLayer>::Destroy();
        core::Singleton<gui::StyleCache>::Destroy();
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<audio::SampleManager>::Destroy();
        core::Singleton<audio::Device>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<core::Context>::Destroy();
        core::Singleton<LevelSet>::Destroy();
        core::Singleton<PowerupTable>::Destroy();
        core::Singleton<PowerupSet>::Destroy();
        core::Singleton<Users>::Destroy();
        core::Singleton<Config>::Destroy();
        core::Singleton<io::Loader>::Destroy();
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        core::Singleton<core::FunctorRegistry>::Destroy();
        core::Singleton<core::Clock>::Destroy();
        core::Singleton<core::DamagedFiles>::Destroy();
        // The facade alone (its level of detail, say): the renderer behind it
        // is the test's and was taken out at the last test's end.
        core::Singleton<render::Render>::Destroy();
    }

    // The lines of the journal that start with the prefix, in order.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Message boxes go to boxes ("caption: text") until the test ends. Any
    // box still fails a test that does not set endsForAFile.
    void RecordBoxes()
    {
        compat_win32_TestSetMessageBoxHook(
            [this](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    }

    // A file of the game could not be read: the player was told, in a box
    // and in the log, and the game ends with a failure.
    void ExpectToldAndEnded(const test_support::LogCapture& log, const std::string& text)
    {
        endsForAFile = true;
        EXPECT_EQ(boxes, std::vector<std::string>{"Some files are corrupt: " + text});
        EXPECT_TRUE(log.Contains(text));
        EXPECT_FALSE(app.IsRunning());
        EXPECT_EQ(app.GetExitStatus(), 1);
    }

    // An SDL mouse event at a client point, as the display sends it.
    void Pointer(Uint32 type, int x, int y)
    {
        SDL_Event e = {};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(compat_win32_SDLWindow(platform->GetWindowHandle()));
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    static void RunCommand(const std::string& name)
    {
        core::ptr<core::Functor> command = core::Singleton<core::FunctorRegistry>::Instance()->Parse(name);
        ASSERT_TRUE(command) << name;
        (*command)();
    }

    test_support::ScratchFolder folder;
    Journal journal;
    JournalRender renderer{&journal};
    JournalEngine engine{&journal};
    TestApp app{&engine};
    std::vector<std::string> boxes;
    // The test means the game to end for a file, and checks how itself.
    // Otherwise a box, or a failure status of the application, fails it.
    bool endsForAFile = false;
};

} // namespace app_test
