#include <SDL.h>

#include <string>
#include <vector>

#include "compat/win32/sdl_bridge.h"
#include "tests/compat/win32/win32_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace win32_test {
namespace {

using WindowTest = Win32Test;

TEST_F(WindowTest, ClassesRegisterOnceAndStayWhileTheirWindowsLive)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "TestClass";
    // SetUp already registered TestClass, so a second registration is refused.
    EXPECT_EQ(RegisterClassExA(&wc), 0);  // already registered
    HWND hwnd = MakeWindow();
    // A class cannot be removed while a window of it exists; once it is removed, creating a window
    // of it fails.
    EXPECT_FALSE(UnregisterClassA("TestClass", nullptr));
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_TRUE(UnregisterClassA("TestClass", nullptr));
    EXPECT_FALSE(UnregisterClassA("TestClass", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "TestClass", "", kWindowed, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, CreationSendsCreateThenSizeWithTheClientSize)
{
    HWND hwnd = MakeWindow();
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, UINT(WM_CREATE));
    EXPECT_EQ(Log()[1].message, UINT(WM_SIZE));
    // MAKELPARAM packs width in the low word and height in the high word, and the size is the
    // client area, not the framed window.
    EXPECT_EQ(Log()[1].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(Log()[0].hwnd, hwnd);
    // Showing the first window activates the program.
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(got[0].wParam, WPARAM(1));
}

TEST_F(WindowTest, CaptionedWindowHasItsClientAreaInsideTheFrame)
{
    HWND hwnd = MakeWindow();
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT p = {0, 0};
    ClientToScreen(hwnd, &p);
    // Worked: the client origin is the window's 100,50 plus the left frame, and plus the top frame
    // and the caption in y.
    EXPECT_EQ(p.x, 100 + GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(p.y, 50 + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    ScreenToClient(hwnd, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);

    SDL_Window* sdl = compat_win32_SDLWindow(hwnd);
    ASSERT_NE(sdl, nullptr);
    // The SDL window is made for OpenGL and sized to the client area, not to the framed window.
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(WindowTest, TopmostPopupAtTheOriginFillsTheDesktopLetterboxed)
{
    HWND hwnd = MakeWindow();
    SDL_Window* sdl = compat_win32_SDLWindow(hwnd);

    // A popup style without a frame, topmost, at 0,0 in the client size is what turns into desktop
    // full screen; the client area stays 800 by 600.
    SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TOPMOST);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);

    int dw = 0;
    int dh = 0;
    SDL_GL_GetDrawableSize(sdl, &dw, &dh);
    int x = 0, y = 0, w = 0, h = 0;
    // Example: on a 1920 by 1080 drawable, 4:3 at full height is 1440 wide, so x = (1920 - 1440) /
    // 2 = 240.
    ASSERT_TRUE(compat_win32_ClientViewport(hwnd, &x, &y, &w, &h));
    // 4:3 inside the desktop: full height or full width, centred.
    EXPECT_TRUE(w == dw || h == dh);
    EXPECT_NEAR(double(w) / h, 800.0 / 600.0, 0.01);
    EXPECT_EQ(x, (dw - w) / 2);

    SetWindowLongA(hwnd, GWL_STYLE, LONG(kWindowed));
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
    // Back to the captioned style: the SDL window returns to the client size, and the viewport
    // fills it from x 0.
    SetWindowPos(hwnd, HWND_NOTOPMOST, 100, 50, 806, 625, SWP_FRAMECHANGED);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    compat_win32_ClientViewport(hwnd, &x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 800);
}

TEST_F(WindowTest, DesktopSizeCanBeSetByTests)
{
    compat_win32_TestSetDesktopSize(1024, 700);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 700);
    RECT r;
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 1024);
    // A size of 0,0 returns to the real desktop's size.
    compat_win32_TestSetDesktopSize(0, 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST_F(WindowTest, TitleStyleAndMinimise)
{
    HWND hwnd = MakeWindow();
    SetWindowTextA(hwnd, "Saltglass");
    EXPECT_STREQ(SDL_GetWindowTitle(compat_win32_SDLWindow(hwnd)), "Saltglass");
    char text[5];
    // The 5-byte buffer holds four characters and the terminator; the count copied is 4, while SDL
    // keeps the whole title.
    EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 4);
    EXPECT_STREQ(text, "Salt");
    EXPECT_EQ(DWORD(GetWindowLongA(hwnd, GWL_STYLE)), DWORD(kWindowed));
    // Closing minimises rather than destroys, so the window still exists.
    EXPECT_TRUE(CloseWindow(hwnd));
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowTest, WindowProcedureReturningMinusOneOnCreateFailsCreation)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // A lambda without captures converts to the procedure pointer; -1 from WM_CREATE makes
    // creation fail.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
    };
    wc.lpszClassName = "Refuses";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    EXPECT_EQ(CreateWindowExA(0, "Refuses", "", kWindowed, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, IconsLoadFromPictureFilesAndMissingFilesGiveNone)
{
    HWND hwnd = MakeWindow();
    EXPECT_EQ(LoadImageA(nullptr, "no/such/icon.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    const test_support::ScratchFolder folder;
    const std::string path = (folder.Path() / "icon.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    // WM_SETICON answers the icon it replaces: none at first, then the one set before.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(WindowTest, FindWindowFindsOwnWindowsByClassAndNoOtherProgramsOffX11)
{
    EXPECT_EQ(FindWindowA("TestClass", nullptr), nullptr);
    HWND hwnd = MakeWindow();
    SetWindowTextA(hwnd, "Caption");
    EXPECT_EQ(FindWindowA("TestClass", nullptr), hwnd);
    EXPECT_EQ(FindWindowA("TestClass", "Caption"), hwnd);
    EXPECT_EQ(FindWindowA("TestClass", "Other"), nullptr);
    // The offscreen driver has no other programs' windows to look at.
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, nullptr), nullptr);
    // The address of a local is no window, so there is nothing to show.
    EXPECT_FALSE(ShowWindowAsync(reinterpret_cast<HWND>(&hwnd), SW_RESTORE));
}

// A loaded machine's display may refuse the first connection, or the first
// window, for a moment: both are tried a few times over about a second
// before the window is given up, with the reason logged.
TEST_F(WindowTest, ADisplayOrWindowThatFailsForAMomentIsTriedAgain)
{
    // Worked: {2,0} fails twice with a 250 ms wait after each, then succeeds; {1,1} waits once for
    // the display and once for the window; 99 failures give four waits, a second in all, then the
    // window is given up.
    const struct {
        int displayFails;
        int windowFails;
        bool made;
        std::vector<DWORD> sleeps;
    } cases[] = {
        {2, 0, true, {250, 250}},
        {0, 3, true, {250, 250, 250}},
        {1, 1, true, {250, 250}},
        // Four waits in all, a second, then the window is given up.
        {99, 0, false, {250, 250, 250, 250}},
        {0, 99, false, {250, 250, 250, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayFails) + " " + std::to_string(c.windowFails));
        // Reset each case, because the classes and failure counts of the last case must not carry
        // over.
        compat_win32_TestReset();
        // Video starts again from nothing, as in a program that just began.
        for (int k = 0; k < 8 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++k)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "TestClass";
        // Registered again because the reset cleared the fixture's class.
        ASSERT_NE(RegisterClassExA(&wc), 0);
        std::vector<DWORD> sleeps;
        // The hook records each wait instead of sleeping, so the case runs without real delays and
        // its waits can be compared.
        compat_win32_TestSetSleepHook([&](DWORD ms) { sleeps.push_back(ms); });
        compat_win32_TestFailVideo(c.displayFails, c.windowFails);
        test_support::LogCapture log;
        HWND hwnd = CreateWindowExA(0, "TestClass", "", kWindowed, 0, 0, 200, 100, GetDesktopWindow(), nullptr,
                                    nullptr, nullptr);
        compat_win32_TestSetSleepHook(nullptr);
        EXPECT_EQ(hwnd != nullptr, c.made);
        EXPECT_EQ(sleeps, c.sleeps);
        // The error is logged only when the window is given up.
        EXPECT_EQ(log.ContainsText("Error: cannot open a window: "), !c.made);
        // Failures are switched off again so that later cases and tests see a working display.
        compat_win32_TestFailVideo(0, 0);
    }
}

} // namespace
} // namespace win32_test
