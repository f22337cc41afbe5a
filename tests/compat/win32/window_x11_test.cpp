// On a real X server: the window is an X11 window of the client size with
// the title set, and the window manager's close request arrives as WM_CLOSE.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "tests/compat/win32/win32_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "compat/win32/sdl_bridge.h"
#include "tests/support/x11_close.h"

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

    test_support::SendCloseRequest(display, window);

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

// Another program's window: made here on a connection of its own, which
// the stand-in does not know.
class ForeignWindow
{
public:
    explicit ForeignWindow(const std::string& className)
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
        XClassHint hint;
        std::string name = className;
        hint.res_name = name.data();
        hint.res_class = name.data();
        XSetClassHint(display, window, &hint);
        XStoreName(display, window, "Other copy");
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~ForeignWindow()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    bool Viewable()
    {
        XWindowAttributes a;
        return XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable;
    }
    // Whether the window is above every other child of the root.
    bool OnTop()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return false;
        // The last child is the topmost; unmapped windows do not count.
        bool top = false;
        for (unsigned i = count; i-- > 0;) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable)
                continue;
            top = children[i] == window;
            break;
        }
        XFree(children);
        return top;
    }
    Display* display = nullptr;
    Window window = 0;
};

template <class Condition>
bool WaitUntil(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

TEST_F(WindowX11Test, AnotherProgramsWindowIsFoundByItsClassThenRestoredAndRaised)
{
    ASSERT_TRUE(kOnX11);
    // Other tests share the display: a class of this process alone.
    const std::string className = "FindTest" + std::to_string(getpid());
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    ForeignWindow other(className);
    ASSERT_NE(other.display, nullptr);

    HWND found = FindWindowA(className.c_str(), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(IsWindow(found));
    EXPECT_EQ(FindWindowA(className.c_str(), "Other copy"), found);
    EXPECT_EQ(FindWindowA(className.c_str(), "Another title"), nullptr);

    // Our own window goes over it, and the other program's window is hidden:
    // restoring brings it back on top (map and raise, with no window manager).
    HWND own = MakeWindow();
    ASSERT_NE(own, nullptr);
    XUnmapWindow(other.display, other.window);
    XSync(other.display, False);
    ASSERT_TRUE(WaitUntil([&] { return !other.Viewable(); }));
    EXPECT_TRUE(ShowWindowAsync(found, SW_SHOWMINIMIZED));
    EXPECT_TRUE(ShowWindowAsync(found, SW_RESTORE));
    EXPECT_TRUE(WaitUntil([&] { return other.Viewable() && other.OnTop(); }));

    // Our own windows carry their class name for other copies to find.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(compat_win32_SDLWindow(own), &info));
    XClassHint hint = {};
    ASSERT_NE(XGetClassHint(info.info.x11.display, info.info.x11.window, &hint), 0);
    EXPECT_STREQ(hint.res_class, "TestClass");
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(FindWindowA("TestClass", nullptr), own);

    // A window that went away is not reached.
    XDestroyWindow(other.display, other.window);
    XSync(other.display, False);
    EXPECT_FALSE(ShowWindowAsync(found, SW_RESTORE));
}

} // namespace
} // namespace win32_test
