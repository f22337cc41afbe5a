// On a real X server: the window is an X11 window of the client size with
// the title set, and the window manager's close request arrives as WM_CLOSE.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "tests/compat/win32/win32_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "compat/win32/sdl_bridge.h"

namespace win32_test {
namespace {

// Before the test main picks its headless default.
const bool kOnX11 = setenv("SDL_VIDEODRIVER", "x11", 1) == 0;

using WindowX11Test = Win32Test;

TEST_F(WindowX11Test, RealWindowShowsTheClientAreaAndHonoursTheCloseButton)
{
    ASSERT_TRUE(kOnX11);
    HWND hwnd = MakeWindow();
    SetWindowTextA(hwnd, "Saltglass");
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(compat_win32_SDLWindow(hwnd), &info));
    Display* display = info.info.x11.display;
    Window window = info.info.x11.window;

    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    char* name = nullptr;
    ASSERT_NE(XFetchName(display, window, &name), 0);
    EXPECT_STREQ(name, "Saltglass");
    XFree(name);

    // What a window manager sends when the user clicks the close button.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);

    bool closed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_CLOSE && msg.hwnd == hwnd)
                closed = true;
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace win32_test
