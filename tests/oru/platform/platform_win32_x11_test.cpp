// On a real X server, of the test's own: the platform opens its window, the
// loop runs frames on the real timer, and closing the window ends the loop.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "compat/win32/test_switches.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "tests/support/own_x_server.h"
#include "tests/support/win32_platform.h"

namespace {

// Before the test main picks its headless default.
const bool kOnX11 = setenv("SDL_VIDEODRIVER", "x11", 1) == 0;
// Another test's window could take the focus from this one.
[[maybe_unused]] const auto* const kOwnDisplay =
    ::testing::AddGlobalTestEnvironment(new test_support::OwnXServerEnvironment);

TEST(PlatformWin32X11, OpensItsWindowRunsFramesAndClosing)
{
    ASSERT_TRUE(kOnX11);
    compat_win32_TestReset();
    // A failure ends the test with its reason instead of waiting on a box
    // that nobody will close.
    compat_win32_TestSetMessageBoxHook(
        [](const std::string& text, const std::string& caption) { ADD_FAILURE() << caption << ": " << text; });
    core::Singleton<platform::Platform>::Destroy();
    auto* platform = new platform::PlatformWin32;
    core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
    test_support::NullRender renderer;
    core::Singleton<render::Render>::Instance()->SetImplementation(&renderer);

    platform->Init(800, 600, 32, false, "Saltglass");
    platform->SetTitle("Saltglass");
    HWND window = platform->GetWindowHandle();
    ASSERT_TRUE(IsWindow(window));
    char title[32];
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Saltglass");
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);

    test_support::RecordingApp app;
    app.onFrame = [&](int frame) {
        if (frame == 20)
            compat_win32_TestRequestClose(platform->GetWindowHandle());
        if (frame > 5000)
            app.StopRunning();  // never reached when closing works
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    platform->Run(&app);
    EXPECT_GE(app.frames, 20);
    EXPECT_LT(app.frames, 5000);
    EXPECT_GE(app.Count("Quit"), 1);
    EXPECT_EQ(app.calls.back(), "Done");

    core::Singleton<render::Render>::Instance()->SetImplementation(nullptr);
    core::Singleton<platform::Platform>::Destroy();
    compat_win32_TestReset();
}

} // namespace
