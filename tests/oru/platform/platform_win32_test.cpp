/*
 * Tests PlatformWin32's window, message loop and input handling as they run here over a Win32
 * compatibility layer, where the log reports Linux. The fixture supplies a fake clock (now),
 * recorded sleeps, a stub renderer and a recording application. Run drives the application frame
 * by frame, so a test can post messages at chosen frames; the recorded call names then show the
 * activation, deactivation, quit and reset notices in order. Idle detection is tested by moving
 * now between passes, and death tests check that a renderer or window that cannot start ends the
 * process with code 1.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32_platform.h"

namespace {

using test_support::Win32PlatformTest;

TEST_F(Win32PlatformTest, ConstructorLogsTheSystemAndItsMemory)
{
    test_support::LogCapture log;
    platform::PlatformWin32 second;
    // The constructor writes exactly two log lines: the system name, then the memory totals in
    // kilobytes, and the second ends with a newline.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].rfind("OS: Linux ", 0), 0u) << log.Lines()[0];
    const std::string& memory = log.Lines()[1];
    EXPECT_EQ(memory.rfind("Memory: ", 0), 0u);
    EXPECT_NE(memory.find("K total, "), std::string::npos);
    EXPECT_EQ(memory.substr(memory.size() - 7), "K free\n");
}

TEST_F(Win32PlatformTest, InitCentresAnOuterWindowAroundTheClientArea)
{
    test_support::LogCapture log;
    Init();
    // The check matches the log text exactly as the platform writes it, spelling included.
    EXPECT_TRUE(log.Contains("Dektop size: 1280x1024"));
    EXPECT_TRUE(log.Contains("WM_CREATE event"));
    EXPECT_FALSE(platform->IsFullscreen());
    EXPECT_TRUE(platform->IsWindowedAllowed());
    HWND window = platform->GetWindowHandle();
    RECT outer;
    GetWindowRect(window, &outer);
    // The outer window adds a dialog frame on each side and a caption on top to the 800x600 client
    // area; Init centres that outer size on the 1280x1024 desktop, rounding down by integer
    // division.
    int outerWidth = 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int outerHeight = 600 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    EXPECT_EQ(outer.left, (1280 - outerWidth) / 2);
    EXPECT_EQ(outer.top, (1024 - outerHeight) / 2);
    EXPECT_EQ(outer.right - outer.left, outerWidth);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(renderer.initCalls, 1);
    // In windowed mode the window must not be topmost.
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(Win32PlatformTest, DesktopExactlyAsLargeAsTheWindowKeepsWindowedMode)
{
    int outerWidth = 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int outerHeight = 600 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    struct Case
    {
        int width;
        int height;
        bool windowed;
    } cases[] = {{outerWidth, outerHeight, true}, {outerWidth - 1, outerHeight, false}, {outerWidth, outerHeight - 1, false}};
    for (const Case& c : cases) {
        // Each case needs a new platform, so the fixture is torn down and set up again before the
        // desktop size is set.
        TearDown();
        SetUp();
        compat_win32_TestSetDesktopSize(c.width, c.height);
        test_support::LogCapture log;
        Init();
        EXPECT_EQ(platform->IsWindowedAllowed(), c.windowed) << c.width << "x" << c.height;
        EXPECT_EQ(platform->IsFullscreen(), !c.windowed);
        EXPECT_EQ(log.Contains("Dektop too small, disabling windowed mode"), !c.windowed);
    }
}

TEST_F(Win32PlatformTest, FullScreenSwitchRestoresTheMovedWindowAndResetsTheRenderer)
{
    Init();
    HWND window = platform->GetWindowHandle();
    app.onFrame = nullptr;
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // the player moves it
    RECT moved;
    GetWindowRect(window, &moved);

    // Attach the application: a loop that stops after one frame.
    app.onFrame = [&](int) { app.StopRunning(); };
    platform->Run(&app);
    app.calls.clear();

    // Full screen makes the window a topmost, visible popup. Asking again for the current mode
    // does nothing, so the renderer sees only true and then false, and the application gets two
    // ResetRender notices. Switching back restores the position the player moved the window to,
    // not the centred one.
    platform->SetFullscreen(true);
    EXPECT_TRUE(platform->IsFullscreen());
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)), DWORD(WS_POPUP | WS_VISIBLE));
    platform->SetFullscreen(true);  // same mode: nothing
    platform->SetFullscreen(false);
    RECT back;
    GetWindowRect(window, &back);
    EXPECT_EQ(back.left, moved.left);
    EXPECT_EQ(back.top, moved.top);
    EXPECT_EQ(back.right, moved.right);
    EXPECT_EQ(renderer.fullscreenCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(app.Notices(), (std::vector<std::string>{"ResetRender", "ResetRender"}));
}

TEST_F(Win32PlatformTest, WindowedModeStaysOffWhenTheDesktopIsTooSmall)
{
    compat_win32_TestSetDesktopSize(640, 480);
    Init();
    ASSERT_TRUE(platform->IsFullscreen());
    // With windowed mode disallowed the request is dropped before the renderer is told anything.
    platform->SetFullscreen(false);
    EXPECT_TRUE(platform->IsFullscreen());
    EXPECT_TRUE(renderer.fullscreenCalls.empty());
}

// Showing the window at Init activates the program: the first pass calls
// OnActivate.
TEST_F(Win32PlatformTest, LoopRunsInitFramesAndDoneAndAQuitFinishesThePass)
{
    Init();
    Run([&](int frame) {
        if (frame == 3)
            Post(WM_CLOSE);
    });
    // Pass 4 takes WM_CLOSE: the procedure and the loop both ask to quit,
    // and the pass still draws its frame.
    EXPECT_EQ(app.frames, 4);
    EXPECT_EQ(app.calls.front(), "Init");
    EXPECT_EQ(app.calls.back(), "Done");
    EXPECT_EQ(app.Count("Quit"), 2);
    EXPECT_EQ(app.calls[app.calls.size() - 2], "Frame");
}

TEST_F(Win32PlatformTest, QuitMessageEndsTheLoop)
{
    Init();
    Run([&](int frame) {
        if (frame == 1)
            PostQuitMessage(0);
    });
    // The quit message posted in frame 1 is read in pass 2, which still draws its frame; only one
    // Quit is recorded, unlike WM_CLOSE, which gives two.
    EXPECT_EQ(app.frames, 2);
    EXPECT_EQ(app.Count("Quit"), 1);
}

TEST_F(Win32PlatformTest, ActivationMessagesNotifyOnceUntilTheNextActivation)
{
    Init();
    Run([&](int frame) {
        if (frame == 1)
            Post(WM_ACTIVATEAPP, 1);
        if (frame == 2)
            Post(WM_ACTIVATEAPP, 0);
        if (frame == 3)
            Post(WM_ACTIVATEAPP, 0);  // already inactive: nothing
        if (frame == 4)
            Post(WM_KEYDOWN, 'A');  // input after a real deactivation: nothing
        if (frame == 5)
            Post(WM_ACTIVATEAPP, 1);
        if (frame == 6)
            Post(WM_CLOSE);
    });
    // The activation at Init gives the first OnActivate. A posted activation notifies again even
    // while the program is active, but a second deactivation in a row, and key input after a real
    // deactivation, notify nothing.
    EXPECT_EQ(app.Notices(),
              (std::vector<std::string>{"Init", "OnActivate", "OnActivate", "OnDeactivate", "OnActivate", "Quit", "Quit", "Done"}));
}

TEST_F(Win32PlatformTest, IdleTimeOutDeactivatesOnceAndInputReactivates)
{
    Init();
    Run([&](int frame) {
        if (frame < 5) {
            now += 20000;  // frames 1-4: the mouse moves, nothing else
            Post(WM_MOUSEMOVE, 0, MAKELPARAM(frame, frame));
        }
        if (frame == 9)
            Post(WM_LBUTTONDOWN);  // the player is back
        if (frame == 11)
            Post(WM_CLOSE);
    });
    EXPECT_EQ(app.Notices(),
              (std::vector<std::string>{"Init", "OnActivate", "OnDeactivate", "OnActivate", "Quit", "Quit", "Done"}));
    // The deactivation came in the pass whose reading was 60000 ms after start.
    int deactivatedAt = 0;
    // Counting Frame calls until OnDeactivate gives the last finished frame, and the deactivating
    // pass is the one after it, hence the + 1.
    for (size_t i = 0, frame = 0; i < app.calls.size(); ++i) {
        if (app.calls[i] == "Frame")
            ++frame;
        if (app.calls[i] == "OnDeactivate")
            deactivatedAt = int(frame) + 1;
    }
    EXPECT_EQ(deactivatedAt, 4);
}

TEST_F(Win32PlatformTest, AfterIdleTheSystemsDeactivationCallsNothingAndInputThenReactivatesNothing)
{
    // Each notice arrives after the idle deactivation: it adds no second OnDeactivate, and the key
    // press that follows does not reactivate either.
    const std::pair<UINT, WPARAM> notices[] = {{WM_POWERBROADCAST, PBT_APMSUSPEND}, {WM_ACTIVATEAPP, 0}};
    for (const auto& notice : notices) {
        const UINT message = notice.first;
        const WPARAM wParam = notice.second;
        TearDown();
        SetUp();
        Init();
        test_support::RecordingApp fresh;
        fresh.onFrame = [&](int frame) {
            if (frame == 1)
                now += 50000;
            if (frame == 3)
                Post(message, wParam);
            if (frame == 5)
                Post(WM_KEYDOWN, 'A');  // the window is not active any more
            if (frame == 7)
                Post(WM_CLOSE);
        };
        platform->Run(&fresh);
        EXPECT_EQ(fresh.Notices(), (std::vector<std::string>{"Init", "OnActivate", "OnDeactivate", "Quit", "Quit", "Done"}))
            << message;
    }
}

TEST_F(Win32PlatformTest, InputNewerThanThePassReadingIsNoIdleTime)
{
    Init();
    // Every reading of the timer moves it on by one millisecond, so the key
    // handler's own reading is later than the pass's.
    core::RealTimeSource fixed = core::SetRealTimeSource([this] { return now++; });
    Run([&](int frame) {
        if (frame == 2)
            Post(WM_KEYDOWN, 'A');
        if (frame == 5)
            Post(WM_CLOSE);
    });
    // The previous time source is put back, so later tests read the fixture's clock again.
    core::SetRealTimeSource(fixed);
    EXPECT_EQ(app.Count("OnDeactivate"), 0);
}

TEST_F(Win32PlatformTest, ActivationDoesNotRefreshTheInputTime)
{
    Init();
    Run([&](int frame) {
        if (frame == 1) {
            // Sixty seconds pass before the activation message. It notifies OnActivate but does
            // not count as input, so the idle check still deactivates in the next pass.
            now += 60000;
            Post(WM_ACTIVATEAPP, 1);
        }
        if (frame == 3)
            Post(WM_CLOSE);
    });
    EXPECT_EQ(app.Notices(), (std::vector<std::string>{"Init", "OnActivate", "OnActivate", "OnDeactivate", "Quit", "Quit", "Done"}));
}

TEST_F(Win32PlatformTest, SuspendOnlyDeactivatesAndOtherPowerNoticesChangeNothing)
{
    test_support::LogCapture log;
    Init();
    // The resume notice changes nothing, and only the suspend deactivates; the loop keeps drawing
    // frames, five passes counting the one that takes WM_CLOSE.
    Run([&](int frame) {
        if (frame == 1)
            Post(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
        if (frame == 2)
            Post(WM_POWERBROADCAST, PBT_APMSUSPEND);
        if (frame == 4)
            Post(WM_CLOSE);
    });
    EXPECT_TRUE(log.Contains("WM_POWERBROADCAST PBT_APMSUSPEND"));
    EXPECT_EQ(app.Notices(), (std::vector<std::string>{"Init", "OnActivate", "OnDeactivate", "Quit", "Quit", "Done"}));
    EXPECT_EQ(app.frames, 5);
}

TEST_F(Win32PlatformTest, CharactersAreQueuedExceptLineControlsWhichStillCountAsInput)
{
    Init();
    // Backspace, tab, line feed, carriage return and escape (8, 9, 10, 13, 27) stay out of the
    // queue but still count as input; other codes such as 1, 26 and the byte 0xE9 are queued.
    const WPARAM typed[] = {'h', 8, 9, 10, 13, 27, 1, 26, 0xE9, '!'};
    Run([&](int frame) {
        if (frame == 1)
            now += 49000;
        if (frame >= 1 && frame <= int(std::size(typed))) {
            now += 1000;  // each character keeps the player awake
            Post(WM_CHAR, typed[frame - 1]);
        }
        if (frame == int(std::size(typed)) + 1)
            Post(WM_CLOSE);
    });
    EXPECT_EQ(app.Count("OnDeactivate"), 0);
    std::deque<char>& queue = platform->TypedChars();
    EXPECT_EQ(std::string(queue.begin(), queue.end()), std::string("h\x01\x1a\xe9!"));
}

TEST_F(Win32PlatformTest, ButtonsAreRecordedOnlyWithAMouseButAlwaysCountAsInput)
{
    Init();
    Run([&](int frame) {
        if (frame == 1) {
            // The gaps are 49999 ms with a button press between them: the press resets the idle
            // time, so no deactivation follows, yet without an attached mouse the button is not
            // recorded.
            now += 49999;
            Post(WM_LBUTTONDOWN);
        }
        if (frame == 2)
            now += 49999;
        if (frame == 3)
            Post(WM_CLOSE);
    });
    EXPECT_FALSE(platform->IsButtonDown(0));
    EXPECT_EQ(app.Count("OnDeactivate"), 0);

    // With a mouse attached, presses are tracked per button (0 left, 1 right, 2 middle), and a
    // release clears that button again.
    platform->SetMouseAttached(true);
    const UINT messages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONUP};
    app.calls.clear();
    app.StopRunning();
    test_support::RecordingApp second;
    second.onFrame = [&](int frame) {
        if (frame <= 4)
            Post(messages[frame - 1]);
        if (frame == 6)
            second.StopRunning();
    };
    platform->Run(&second);
    EXPECT_TRUE(platform->IsButtonDown(0));
    EXPECT_FALSE(platform->IsButtonDown(1));
    EXPECT_TRUE(platform->IsButtonDown(2));
}

TEST_F(Win32PlatformTest, KeysAreTrackedByVirtualKeyCode)
{
    Init();
    HWND window = platform->GetWindowHandle();
    platform->WindowProc(window, WM_KEYDOWN, VK_LEFT, 0);
    platform->WindowProc(window, WM_KEYDOWN, 'Q', 0);
    platform->WindowProc(window, WM_KEYUP, 'Q', 0);
    platform->WindowProc(window, WM_SYSKEYDOWN, VK_F10, 0);  // system keys are not tracked
    EXPECT_TRUE(platform->IsKeyDown(VK_LEFT));
    EXPECT_FALSE(platform->IsKeyDown('Q'));
    EXPECT_FALSE(platform->IsKeyDown(VK_F10));
    // The window procedure answers WM_SETCURSOR with 1, which marks the message as handled.
    EXPECT_EQ(platform->WindowProc(window, WM_SETCURSOR, 0, 0), 1);
}

TEST_F(Win32PlatformTest, DataFolderIsMadeInsideTheUserDataFolder)
{
    // XDG_DATA_HOME is saved here and restored at the end, so other tests see the environment
    // unchanged.
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old != nullptr ? old : "";
    const test_support::ScratchFolder scratch;
    const std::string root = scratch.Path().string();
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    // The folder is made under XDG_DATA_HOME and returned with a trailing slash; index 7 gives an
    // empty string.
    std::string folder = platform->GetDataFolder(0, "Brinemark");
    EXPECT_EQ(folder, root + "/Brinemark/");
    struct stat st;
    EXPECT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(platform->GetDataFolder(7, "Brinemark"), "");
    if (old != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Without a per-user folder every per-user file goes to one place, the
// folder of the name in the working folder, never to the filesystem root;
// the log says why and where, once.
TEST_F(Win32PlatformTest, WithoutAPerUserFolderTheFilesGoToTheWorkingFolderAndTheLogSaysSo)
{
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old != nullptr ? old : "";
    // The scratch folder also brings the working folder back.
    const test_support::ScratchFolder scratch;
    const std::string root = scratch.Path().string();
    std::filesystem::create_directories(root + "/work");
    std::filesystem::current_path(root + "/work");
    const std::string working = std::filesystem::current_path().string();
    // A file called 'file' blocks the path of the first home, and a file called Brinemark blocks
    // the folder of the second.
    std::ofstream(root + "/file") << "x";
    std::ofstream(root + "/Brinemark") << "x";
    const struct {
        std::string home;
        std::string line;
    } cases[] = {
        // A file where a folder on the way should be, as a read-only home
        // refuses the folder: the reason is the system's own.
        {root + "/file/share",
         "Error: cannot make the per-user folder " + root + "/file/share/Brinemark (Not a directory)"},
        {root, "Error: cannot make the per-user folder " + root + "/Brinemark (File exists)"},
    };
    const std::string fallback = working + "/Brinemark/";
    for (const auto& c : cases) {
        // There is a new platform for each case, because the two GetDataFolder calls must log the
        // error and the warning only once between them.
        platform::PlatformWin32 fresh;
        setenv("XDG_DATA_HOME", c.home.c_str(), 1);
        test_support::LogCapture log;
        EXPECT_EQ(fresh.GetDataFolder(0, "Brinemark"), fallback);
        EXPECT_EQ(fresh.GetDataFolder(0, "Brinemark"), fallback);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                   c.line, "Warning: without a per-user folder the game keeps its files in " + fallback}))
            << c.home;
        std::string problem;
        // PerUserFolder gives the same fallback and reports the reason without the 'Error: '
        // prefix.
        EXPECT_EQ(platform::PlatformWin32::PerUserFolder("Brinemark", &problem), fallback);
        EXPECT_EQ("Error: " + problem, c.line);
        EXPECT_TRUE(std::filesystem::is_directory(fallback));
    }
    if (old != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(Win32PlatformTest, TitleIconAndSystemCursor)
{
    Init();
    platform->SetTitle("Saltglass Deep");
    char title[64];
    GetWindowTextA(platform->GetWindowHandle(), title, sizeof title);
    EXPECT_STREQ(title, "Saltglass Deep");
    platform->SetIcon("no/such/icon.ico");  // leaves the window without an icon

    // The display counter is first raised twice; hiding then takes it down to -1 from there, and
    // showing brings it back to exactly 0.
    ShowCursor(TRUE);
    ShowCursor(TRUE);
    platform->ShowSystemCursor(false);
    EXPECT_EQ(compat_win32_TestCursorCount(), -1);
    platform->ShowSystemCursor(true);
    EXPECT_EQ(compat_win32_TestCursorCount(), 0);
}

TEST_F(Win32PlatformTest, SleepSleepsThroughTheSystem)
{
    platform->Sleep(7);
    // Sleep passes its milliseconds straight to the system sleep, which the fixture records.
    EXPECT_EQ(sleeps, (std::vector<DWORD>{7}));
}

using Win32PlatformDeathTest = Win32PlatformTest;

TEST_F(Win32PlatformDeathTest, RendererThatCannotStartEndsTheProgramWithAFailure)
{
    // The threadsafe style runs the test binary again for each death check, so the child does its
    // own Init from the start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    compat_win32_TestSetMessageBoxHook(nullptr);  // the child writes the box to standard error
    renderer.initResult = false;
    EXPECT_EXIT(Init(), ::testing::ExitedWithCode(1), "Can't init render");
    core::Singleton<render::Render>::Instance()->SetImplementation(nullptr);
    EXPECT_EXIT(Init(), ::testing::ExitedWithCode(1), "No render implementation found");
}

TEST_F(Win32PlatformDeathTest, WindowThatCannotBeCreatedEndsTheProgramWithAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    compat_win32_TestSetMessageBoxHook(nullptr);
    // The child starts without a video driver that can open, so no window can exist.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            Init();
        },
        ::testing::ExitedWithCode(1), "Can't create window");
}

} // namespace
