// A Win32 platform installed in a fresh platform facade, on a test timer that
// moves only when the test (or a sleep) moves it, with a renderer that draws
// nothing, and an application that records what the loop calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/core/clock.h"
#include "oru/platform/application.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"

namespace test_support {

// Answers every drawing call with nothing; remembers the display-mode calls.
class NullRender : public render::Render::Implementation
{
public:
    bool initResult = true;
    int initCalls = 0;
    std::vector<bool> fullscreenCalls;

    bool Init(int, int, int, bool) override
    {
        ++initCalls;
        return initResult;
    }
    bool ChangeVideoMode(int, int, int, bool) override { return true; }
    bool ChangeResolution(int, int) override { return true; }
    bool SetFullscreen(bool fullscreen) override
    {
        fullscreenCalls.push_back(fullscreen);
        return true;
    }
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear() override {}
    void Reset() override {}
    void SetVirtualSize(float, float) override {}
    void PushWorld() override {}
    void PopWorld() override {}
    void SetWorld(const math::Matrix&) override {}
    void MultiplyWorld(const math::Matrix&) override {}
    math::Matrix GetWorld() override { return math::Matrix::Identity; }
    void PushView() override {}
    void PopView() override {}
    void SetView(const math::Matrix&) override {}
    void MultiplyView(const math::Matrix&) override {}
    math::Matrix GetView() override { return math::Matrix::Identity; }
    render::ITexture* CreateTexture(render::Image&) override { return nullptr; }
    render::ITexture* LoadTexture(const core::ptr<io::IStream>&) override { return nullptr; }
    render::TextureD3D8* CreateBlankTexture(int, int) override { return nullptr; }
    int CollectUnusedTextures() override { return 0; }
    void SetBlendMode(int) override {}
    void SetFiltering(int) override {}
    int GetBlendMode() override { return 0; }
    int GetFiltering() override { return 0; }
    void SetClipRect(const math::Rect&) override {}
    void DisableClip() override {}
    math::Rect GetClipRect() override { return math::Rect(); }
    void PushClip() override {}
    void PopClip() override {}
    void FillTriangle(const math::Vector2&, const math::Vector2&, const math::Vector2&, const math::Color&) override {}
    void FillRect(const math::Rect&, const math::Color&) override {}
    void DrawTexture(const math::Rect&, const math::Color&, render::ITexture*, const math::Rect&) override {}
    void DrawTile(const math::Rect&, const render::Tile&) override {}
    void FillQuad(const math::Quad&, const math::Color&) override {}
    void DrawTexturedQuad(const math::Quad&, const math::Color&, render::TextureD3D8*, const math::Rect&) override {}
    void DrawTileQuad(const math::Quad&, const render::Tile&) override {}
    void DrawDualTexture(const math::Rect&, const math::Color&, render::TextureD3D8*, const math::Rect&,
                         const math::Color&, render::TextureD3D8*) override
    {
    }
    render::IVertexBuffer* CreateVertexBuffer(uint32_t) override { return nullptr; }
    void DrawTriangles(render::IVertexBuffer*, render::ITexture*) override {}
    render::IIndexBuffer* CreateIndexBuffer(uint32_t) override { return nullptr; }
    void DrawIndexedTriangles(render::IVertexBuffer*, render::IIndexBuffer*, render::ITexture*) override {}
};

// Records the loop's calls by name; onFrame runs inside each Frame with the
// frame's number (1 for the first).
class RecordingApp : public platform::Application
{
public:
    std::vector<std::string> calls;
    std::function<void(int)> onFrame;
    int frames = 0;

    void Init() override { calls.push_back("Init"); }
    void Frame() override
    {
        ++frames;
        calls.push_back("Frame");
        if (onFrame)
            onFrame(frames);
    }
    void Done() override { calls.push_back("Done"); }
    void Quit() override
    {
        calls.push_back("Quit");
        StopRunning();
    }
    void OnActivate() override { calls.push_back("OnActivate"); }
    void OnDeactivate() override { calls.push_back("OnDeactivate"); }
    void ResetRender() override { calls.push_back("ResetRender"); }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
    // The calls other than Frame, in order.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c != "Frame")
                out.push_back(c);
        return out;
    }
};

// The compat layer's switches reset, a 1280 by 1024 desktop, message boxes
// and sleeps recorded, a test clock that moves only when the test (or a
// sleep) moves it, and a fresh Win32 platform in the platform facade with
// the test's renderer in the render facade.
class Win32Fixture : public ::testing::Test
{
protected:
    void InstallPlatform(render::Render::Implementation* renderer)
    {
        compat_win32_TestReset();
        compat_win32_TestSetDesktopSize(1280, 1024);
        compat_win32_TestSetMessageBoxHook([this](const std::string& text, const std::string&) {
            messageBoxes.push_back(text);
        });
        previousTime_ = core::SetRealTimeSource([this] { return now; });
        compat_win32_TestSetSleepHook([this](DWORD ms) {
            now += ms;
            sleeps.push_back(ms);
        });
        core::Singleton<platform::Platform>::Destroy();
        platform = new platform::PlatformWin32;
        core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
        core::Singleton<render::Render>::Instance()->SetImplementation(renderer);
    }

    void UninstallPlatform()
    {
        core::Singleton<render::Render>::Instance()->SetImplementation(nullptr);
        core::Singleton<platform::Platform>::Destroy();
        compat_win32_TestReset();
        core::SetRealTimeSource(previousTime_);
    }

    uint32_t now = 1000000;
    std::vector<DWORD> sleeps;
    std::vector<std::string> messageBoxes;
    platform::PlatformWin32* platform = nullptr;

private:
    core::RealTimeSource previousTime_;
};

class Win32PlatformTest : public Win32Fixture
{
protected:
    void SetUp() override { InstallPlatform(&renderer); }
    void TearDown() override { UninstallPlatform(); }

    void Init(bool fullscreen = false) { platform->Init(800, 600, 32, fullscreen, "Saltglass"); }

    // Runs the loop; the script gets each frame's number and posts what that
    // frame should see (it arrives in the next pass). The loop is stopped
    // after maxFrames if the script does not quit.
    void Run(std::function<void(int)> script, int maxFrames = 1000)
    {
        app.onFrame = [this, script, maxFrames](int frame) {
            script(frame);
            if (frame >= maxFrames)
                app.StopRunning();
        };
        platform->Run(&app);
    }

    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        PostMessageA(platform->GetWindowHandle(), message, wParam, lParam);
    }

    NullRender renderer;
    RecordingApp app;
};

} // namespace test_support
