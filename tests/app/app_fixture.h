// The application on the real Win32 platform stand-in (offscreen), in a
// scratch working directory with its own per-user folder, on a test timer,
// with a renderer that records frames and tiles and a script engine that
// records handler code into the same journal. Code "call NAME" runs the
// named command, as a screen's script would with call_functor.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/nx_app.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/core/clock.h"
#include "oru/core/functor_registry.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/script/engine.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32_platform.h"

namespace app_test {

using Journal = std::vector<std::string>;

class JournalRender : public test_support::NullRender
{
public:
    explicit JournalRender(Journal* journal) : journal_(journal) {}
    void BeginFrame() override { journal_->push_back("begin"); }
    void EndFrame() override { journal_->push_back("end"); }
    void SetVirtualSize(float w, float h) override
    {
        journal_->push_back("virtual " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
    }
    void DrawTile(const math::Rect& r, const render::Tile&) override
    {
        journal_->push_back("tile " + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + " " +
                            std::to_string(int(r.right - r.left)) + "x" + std::to_string(int(r.bottom - r.top)));
    }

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
        setenv("XDG_DATA_HOME", (folder.Path() / "xdg").c_str(), 1);
        InstallPlatform(&renderer);
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        folder.Put("play.url", "[InternetShortcut]\r\nURL=\r\n");
    }

    void TearDown() override
    {
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
        UninstallPlatform();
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
};

} // namespace app_test
