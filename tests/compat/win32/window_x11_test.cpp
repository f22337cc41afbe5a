// On a real X server, of the test's own: the window is an X11 window of the
// client size with the title set, and the window manager's close request
// arrives as WM_CLOSE; other programs' windows are found on the display.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "tests/compat/win32/win32_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compat/win32/sdl_bridge.h"
#include "tests/support/environment_with.h"
#include "tests/support/own_x_server.h"
#include "tests/support/x11_close.h"
#include "tests/support/x11_find.h"

extern char** environ;

namespace win32_test {
namespace {

// Before the test main picks its headless default.
const bool kOnX11 = setenv("SDL_VIDEODRIVER", "x11", 1) == 0;
// Windows of other tests would be found, or be in the way.
[[maybe_unused]] const auto* const kOwnDisplay =
    ::testing::AddGlobalTestEnvironment(new test_support::OwnXServerEnvironment);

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

    // The bound only ends a failing test.
    bool closed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

// The class and the process number a window carries, as SDL sets them.
void SetIdentity(Display* display, Window window, const std::string& className, long pid)
{
    XClassHint hint;
    std::string name = className;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, window, &hint);
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    if (pid == 0) {
        XDeleteProperty(display, window, property);
    } else {
        unsigned long value = static_cast<unsigned long>(pid);
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    XSync(display, False);
}

// What a window manager records on a window it iconified.
void SetWmState(Display* display, Window window, long state)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    unsigned long value[2] = {static_cast<unsigned long>(state), 0};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value),
                    2);
    XSync(display, False);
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

// The bound only ends a failing test.
template <class Condition>
bool WaitUntil(Condition condition, int seconds = 60)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Another copy of this program: this test program started again, running
// only the helper below, which makes one window of the class with its own
// process number and keeps it until its standard input closes.
class AnotherCopy
{
public:
    // The program is this test program's file unless named.
    AnotherCopy(const std::string& className, bool shown, const std::string& file = "/proc/self/exe")
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            environment.emplace_back(*e);
        environment.push_back("X11_HELPER_CLASS=" + className);
        environment.push_back(std::string("X11_HELPER_SHOWN=") + (shown ? "1" : "0"));
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = file;
        std::string filter = "--gtest_filter=WindowX11Helper.DISABLED_MakesAWindowOfAnotherCopy";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        // Its window's number comes on a line of its own.
        std::string text;
        char c = 0;
        while (pid_ > 0 && read(out[0], &c, 1) == 1) {
            text.push_back(c);
            const size_t at = text.find("window=");
            if (c == '\n' && at != std::string::npos) {
                window = Window(std::stoul(text.substr(at + 7)));
                break;
            }
        }
        close(out[0]);
    }
    ~AnotherCopy()
    {
        if (input_ >= 0)
            close(input_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    Window window = 0;

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

TEST(WindowX11Helper, DISABLED_MakesAWindowOfAnotherCopy)
{
    const char* className = std::getenv("X11_HELPER_CLASS");
    const char* shown = std::getenv("X11_HELPER_SHOWN");
    if (className == nullptr || shown == nullptr)
        GTEST_SKIP() << "run by the tests below only";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    SetIdentity(display, window, className, getpid());
    XStoreName(display, window, "Other copy");
    if (shown[0] == '1')
        XMapWindow(display, window);
    XSync(display, False);
    std::printf("\nwindow=%lu\n", static_cast<unsigned long>(window));
    std::fflush(stdout);
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    XCloseDisplay(display);
}

TEST_F(WindowX11Test, AnotherCopysWindowIsFoundByItsClassThenRestoredAndRaised)
{
    ASSERT_TRUE(kOnX11);
    const std::string className = "FindTest" + std::to_string(getpid());
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    AnotherCopy other(className, true);
    ASSERT_NE(other.window, 0u);
    ForeignWindow look(className);   // a connection to look with; its own window stays unmapped
    ASSERT_NE(look.display, nullptr);
    XUnmapWindow(look.display, look.window);
    SetIdentity(look.display, look.window, "Unrelated", 0);
    XSync(look.display, False);

    HWND found = FindWindowA(className.c_str(), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(IsWindow(found));
    EXPECT_EQ(FindWindowA(className.c_str(), "Other copy"), found);
    EXPECT_EQ(FindWindowA(className.c_str(), "Another title"), nullptr);

    // Our own window goes over it, and a window manager iconified it:
    // restoring brings it back on top (map and raise, with no manager here).
    HWND own = MakeWindow();
    ASSERT_NE(own, nullptr);
    const auto viewable = [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(look.display, other.window, &a) != 0 && a.map_state == IsViewable;
    };
    XUnmapWindow(look.display, other.window);
    SetWmState(look.display, other.window, IconicState);
    ASSERT_TRUE(WaitUntil([&] { return !viewable(); }));
    EXPECT_TRUE(ShowWindowAsync(found, SW_SHOWMINIMIZED));
    EXPECT_TRUE(ShowWindowAsync(found, SW_RESTORE));
    EXPECT_TRUE(WaitUntil([&] { return viewable(); }));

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
    XDestroyWindow(look.display, other.window);
    XSync(look.display, False);
    EXPECT_FALSE(ShowWindowAsync(found, SW_RESTORE));
}

// Any program can give its windows any class: only a window of another
// process that runs this program for this user counts, and a window that
// was never shown is never shown by us.
TEST_F(WindowX11Test, OnlyAnotherCopyCountsAndAHiddenOneStaysHidden)
{
    ASSERT_TRUE(kOnX11);
    const std::string className = "CopyTest" + std::to_string(getpid());
    ForeignWindow stranger(className);
    ASSERT_NE(stranger.display, nullptr);
    // No process number; then this process's own; then a process that runs
    // another program.
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    SetIdentity(stranger.display, stranger.window, className, getpid());
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    pid_t sleeper = 0;
    std::string sleep = "/bin/sleep";
    std::string seconds = "60";
    char* argv[] = {sleep.data(), seconds.data(), nullptr};
    ASSERT_EQ(posix_spawn(&sleeper, sleep.c_str(), nullptr, nullptr, argv, environ), 0);
    SetIdentity(stranger.display, stranger.window, className, sleeper);
    EXPECT_EQ(FindWindowA(className.c_str(), nullptr), nullptr);
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
    XUnmapWindow(stranger.display, stranger.window);
    SetIdentity(stranger.display, stranger.window, "Unrelated", 0);
    XSync(stranger.display, False);

    // Another copy whose window is not shown is found, and stays unshown.
    AnotherCopy hidden(className, false);
    ASSERT_NE(hidden.window, 0u);
    HWND found = FindWindowA(className.c_str(), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(ShowWindowAsync(found, SW_SHOWMINIMIZED));
    EXPECT_FALSE(ShowWindowAsync(found, SW_RESTORE));
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(stranger.display, hidden.window, &a), 0);
    EXPECT_EQ(a.map_state, IsUnmapped);

    // A window manager's list left behind when it went names none of the
    // windows made since: the copy is found all the same.
    const Atom clientList = XInternAtom(stranger.display, "_NET_CLIENT_LIST", False);
    unsigned long stale = 0x7ffffff0;
    XChangeProperty(stranger.display, DefaultRootWindow(stranger.display), clientList, XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&stale), 1);
    XSync(stranger.display, False);
    EXPECT_NE(FindWindowA(className.c_str(), nullptr), nullptr);
    XDeleteProperty(stranger.display, DefaultRootWindow(stranger.display), clientList);
    XSync(stranger.display, False);
}

// Starts the program (this test program or a copy of it) running only the
// named helper below, with these "NAME=value" variables over its
// environment and its standard output on output when that is a descriptor.
// The process number, or -1.
pid_t StartHelper(const std::string& program, const std::string& test, const std::vector<std::string>& variables,
                  int output = -1)
{
    std::vector<std::string> environment = test_support::EnvironmentWith(variables);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    std::string path = program;
    std::string filter = "--gtest_filter=WindowX11Helper.DISABLED_" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {path.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(WindowX11Helper, DISABLED_LooksForAnotherCopy)
{
    const char* className = std::getenv("X11_HELPER_CLASS");
    if (className == nullptr)
        GTEST_SKIP() << "run by the tests below only";
    std::printf("\nfound=%d\n", FindWindowA(className, nullptr) != nullptr ? 1 : 0);
    std::fflush(stdout);
}

// A rebuild replaces the game's file while a copy runs: the system shows that
// copy's program as deleted, and it still counts as the running copy.
TEST_F(WindowX11Test, ACopyOfAnEarlierBuildOfTheProgramCounts)
{
    ASSERT_TRUE(kOnX11);
    const std::string className = "RebuiltTest" + std::to_string(getpid());
    const std::string folder = ::testing::TempDir() + "rebuilt_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/program";
    std::filesystem::copy_file("/proc/self/exe", program);
    AnotherCopy earlier(className, true, program);
    ASSERT_NE(earlier.window, 0u);
    // The rebuild: a new file at the same path.
    std::filesystem::remove(program);
    std::filesystem::copy_file("/proc/self/exe", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    std::string output;
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t later = StartHelper(program, "LooksForAnotherCopy", {"X11_HELPER_CLASS=" + className}, out[1]);
    ASSERT_GT(later, 0);
    close(out[1]);
    char c = 0;
    while (read(out[0], &c, 1) == 1)
        output.push_back(c);
    close(out[0]);
    waitpid(later, nullptr, 0);
    EXPECT_NE(output.find("found=1"), std::string::npos) << output;
    std::filesystem::remove_all(folder);
}

TEST(WindowX11Helper, DISABLED_ShowsAMessageBox)
{
    const char* text = std::getenv("X11_HELPER_BOX");
    if (text == nullptr)
        GTEST_SKIP() << "run by the tests below only";
    MessageBoxA(nullptr, text, "Some files are corrupt", MB_OK | MB_ICONERROR);
}

// The start-up error box of a long message stays on a 1024 pixel display,
// its text wrapped, not cut off at both ends.
TEST(MessageBoxX11, ALongMessageFitsASmallDisplay)
{
    test_support::OwnXServer server("1024x768x24");
    ASSERT_FALSE(server.Display().empty());
    Display* display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    const std::string text =
        "The game cannot start: data/gui/splash/splash1.xml cannot be loaded (damaged pak table in data.pak: "
        "the table of 4096 items runs past the end of the file, which holds 1838 bytes, at item 12). "
        "Please reinstall the game";
    const pid_t helper = StartHelper("/proc/self/exe", "ShowsAMessageBox",
                                     {"DISPLAY=" + server.Display(), "X11_HELPER_BOX=" + text});
    ASSERT_GT(helper, 0);

    Window box = 0;
    XWindowAttributes a = {};
    const bool shown = WaitUntil([&] {
        box = test_support::WindowTitled(display, "Some files are corrupt");
        return box != 0 && XGetWindowAttributes(display, box, &a) != 0 && a.map_state == IsViewable;
    }, 60);
    EXPECT_TRUE(shown);
    if (shown) {
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(display, box, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        EXPECT_GE(x, 0);
        EXPECT_LE(x + a.width, 1024) << a.width << " wide at " << x;
        EXPECT_LE(a.width, 900);
        test_support::SendCloseRequest(display, box);
    }
    int status = 0;
    if (!WaitUntil([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 10)) {
        kill(helper, SIGKILL);
        waitpid(helper, &status, 0);
    }
    XCloseDisplay(display);
}


// The client area's top-left corner on the screen, as the X server has it.
std::pair<int, int> ClientOnScreen(Display* display, Window window)
{
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

// Answers the window's messages until the condition holds; false when it
// did not within 20 seconds.
template <class Condition>
bool PumpUntil(Condition condition)
{
    return WaitUntil([&] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT)
                ValidateRect(msg.hwnd, nullptr);
            DispatchMessageA(&msg);
        }
        return condition();
    }, 20);
}

// Returns once the window manager has handled every request made before the
// call: it answers a new name of the window with the name it shows.
bool ManagerCaughtUp(Display* display, Window window)
{
    static int serial = 0;
    const std::string mark = "caught up " + std::to_string(++serial);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom visible = XInternAtom(display, "_NET_WM_VISIBLE_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(mark.data()), int(mark.size()));
    XSync(display, False);
    return PumpUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string shown;
        if (XGetWindowProperty(display, window, visible, 0, 256, False, utf8, &type, &format, &count, &after,
                               &data) == Success && data != nullptr)
            shown.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        return shown.find(mark) != std::string::npos;
    });
}

// Run under a window manager by the test below: a window placed as the game
// places it, then twice to full screen and back, the manager busy while the
// window leaves full screen (it answers only after the stand-in is done).
TEST(WindowX11Helper, DISABLED_GoesFullScreenAndBack)
{
    const char* managerPid = std::getenv("X11_HELPER_MANAGER");
    if (managerPid == nullptr)
        GTEST_SKIP() << "run by the test below only";
    const pid_t manager = pid_t(std::atoi(managerPid));
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PlaceTest";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int width = 800 + 2 * frame;
    const int height = 600 + caption + 2 * frame;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const DWORD windowed =
        WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND hwnd = CreateWindowExA(0, "PlaceTest", "", windowed, left, top, width, height, GetDesktopWindow(), nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(compat_win32_SDLWindow(hwnd), &info));
    Display* look = XOpenDisplay(nullptr);
    ASSERT_NE(look, nullptr);
    const Window window = info.info.x11.window;
    const std::pair<int, int> asked = {left + frame, top + frame + caption};
    const auto placed = [&] { return ClientOnScreen(look, window) == asked; };

    ASSERT_TRUE(ManagerCaughtUp(look, window));
    EXPECT_TRUE(PumpUntil(placed)) << "placed at " << ClientOnScreen(look, window).first << ","
                                   << ClientOnScreen(look, window).second;
    for (int trip = 1; trip <= 2; ++trip) {
        RECT before = {};
        GetWindowRect(hwnd, &before);
        SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
        SetWindowLongA(hwnd, GWL_EXSTYLE, LONG(WS_EX_TOPMOST));
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED);
        ASSERT_TRUE(ManagerCaughtUp(look, window));
        ASSERT_TRUE(PumpUntil([&] { return ClientOnScreen(look, window) == std::make_pair(0, 0); }));
        kill(manager, SIGSTOP);
        SetWindowLongA(hwnd, GWL_STYLE, LONG(windowed));
        SetWindowLongA(hwnd, GWL_EXSTYLE, 0);
        SetWindowPos(hwnd, HWND_NOTOPMOST, before.left, before.top, before.right - before.left,
                     before.bottom - before.top, SWP_FRAMECHANGED);
        kill(manager, SIGCONT);
        ASSERT_TRUE(ManagerCaughtUp(look, window));
        EXPECT_TRUE(PumpUntil(placed)) << "round trip " << trip << ": back at " << ClientOnScreen(look, window).first
                                       << "," << ClientOnScreen(look, window).second;
    }
    XCloseDisplay(look);
    DestroyWindow(hwnd);
}

// Under a window manager the client area is where the game asked for it,
// also after full screen and back, however late the manager answers.
TEST(WindowManagerX11, TheClientAreaComesBackWhereItWasAfterFullScreen)
{
    test_support::OwnXServer server("1024x768x24");
    ASSERT_FALSE(server.Display().empty());
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            environment.emplace_back(*e);
    environment.push_back("DISPLAY=" + server.Display());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "openbox";
    std::string session = "--sm-disable";
    char* argv[] = {program.data(), session.data(), nullptr};
    pid_t manager = -1;
    ASSERT_EQ(posix_spawnp(&manager, program.c_str(), nullptr, nullptr, argv, envp.data()), 0)
        << "openbox (tools/install_deps.sh installs it)";
    Display* display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool managing = WaitUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data);
        if (data != nullptr)
            XFree(data);
        return count == 1;
    }, 60);
    XCloseDisplay(display);

    std::string output;
    if (managing) {
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        const pid_t helper = StartHelper("/proc/self/exe", "GoesFullScreenAndBack",
                                         {"DISPLAY=" + server.Display(), "X11_HELPER_MANAGER=" + std::to_string(manager)},
                                         out[1]);
        close(out[1]);
        char c = 0;
        while (helper > 0 && read(out[0], &c, 1) == 1)
            output.push_back(c);
        close(out[0]);
        int status = -1;
        if (helper > 0)
            waitpid(helper, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
    kill(manager, SIGCONT);
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
    EXPECT_TRUE(managing) << "openbox did not start managing the display";
}

// A window manager of the test's own, in a thread of its own: it frames a
// window with edges of 1 pixel on the left and 20 on top (the frame's
// corner where the window asks to be) and grants full screen. Held, it
// keeps what it is asked, and answers leaving full screen later, one step
// at a time as the test says, in the order a busy manager may: the window
// at its old place with the requests it kept answered, then the state, last
// the frame. This is what the manager's thread works on; the test holds it
// through LateManager below.
class LateManagerCore
{
public:
    static constexpr int kLeft = 1;
    static constexpr int kTop = 20;

    LateManagerCore()
    {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr)
            return;
        root_ = DefaultRootWindow(display_);
        state_ = XInternAtom(display_, "_NET_WM_STATE", False);
        fullscreen_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        extents_ = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
        XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
        // What SDL looks for to know a manager of the common conventions runs.
        const Window check = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
        const Atom checkAtom = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (Window on : {root_, check})
            XChangeProperty(display_, on, checkAtom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        const std::string name = "late";
        XChangeProperty(display_, check, XInternAtom(display_, "_NET_WM_NAME", False),
                        XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
        const Atom supported[] = {state_, fullscreen_, extents_};
        XChangeProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 3);
        XSync(display_, False);
    }
    ~LateManagerCore()
    {
        if (display_ == nullptr)
            return;
        // The display tells no later test of a manager that is gone.
        XDeleteProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
        XDeleteProperty(display_, root_, XInternAtom(display_, "_NET_SUPPORTED", False));
        XCloseDisplay(display_);
    }
    bool Running() const { return display_ != nullptr; }
    void Hold() { held_ = true; }
    // Asks for the next of the late answer's three steps; the count of
    // steps done reaches the number returned once it is done.
    int AskStep() { return ++wanted_; }
    int StepsDone() const { return done_; }
    void Stop() { stop_ = true; }
    bool Ended() const { return ended_; }

    // The thread's work, until it is stopped.
    void Run()
    {
        RunUntilStopped();
        ended_ = true;
    }

private:
    void RunUntilStopped()
    {
        pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            TakeEvents();
            if (done_ < wanted_) {
                // Every request the window's program made before the step
                // is in.
                XSync(display_, False);
                TakeEvents();
                AnswerLate(done_ % 3 + 1);
                XSync(display_, False);
                ++done_;
            }
            XFlush(display_);
            poll(&connection, 1, 5);  // a look at the flags now and then
        }
    }

    void TakeEvents()
    {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            const bool request = e.type == ConfigureRequest || e.type == ClientMessage;
            if (held_ && request)
                kept_.push_back(e);
            else
                Answer(e);
        }
    }

    void SetFrame(Window window, long left, long top)
    {
        const long edges[4] = {left, left, top, left};
        XChangeProperty(display_, window, extents_, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(edges), 4);
    }
    void SetFullScreen(Window window, bool on)
    {
        XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullscreen_), on ? 1 : 0);
    }

    void Answer(const XEvent& e)
    {
        if (e.type == MapRequest) {
            const Window window = e.xmaprequest.window;
            XWindowAttributes a;
            XGetWindowAttributes(display_, window, &a);
            SetFrame(window, kLeft, kTop);
            XMoveWindow(display_, window, a.x + kLeft, a.y + kTop);
            XMapWindow(display_, window);
            managed_.push_back(window);
        } else if (e.type == ConfigureRequest) {
            // A window not yet shown is put where it asks to be.
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            const bool framed = std::find(managed_.begin(), managed_.end(), r.window) != managed_.end();
            XWindowChanges changes = {};
            changes.x = r.x + (framed ? kLeft : 0);
            changes.y = r.y + (framed ? kTop : 0);
            changes.width = r.width;
            changes.height = r.height;
            unsigned mask = r.value_mask & (CWWidth | CWHeight);
            if (!full_)
                mask |= r.value_mask & (CWX | CWY);
            XConfigureWindow(display_, r.window, mask, &changes);
        } else if (e.type == ClientMessage &&
                   e.xclient.message_type == XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False)) {
            SetFrame(e.xclient.window, kLeft, kTop);
        } else if (e.type == ClientMessage && e.xclient.message_type == state_ &&
                   (Atom(e.xclient.data.l[1]) == fullscreen_ || Atom(e.xclient.data.l[2]) == fullscreen_)) {
            const Window window = e.xclient.window;
            const bool on = e.xclient.data.l[0] == 1 || (e.xclient.data.l[0] == 2 && !full_);
            if (on && !full_) {
                Window child = 0;
                XTranslateCoordinates(display_, window, root_, 0, 0, &placeX_, &placeY_, &child);
                XWindowAttributes a;
                XGetWindowAttributes(display_, window, &a);
                width_ = a.width;
                height_ = a.height;
                full_ = true;
                SetFrame(window, 0, 0);
                SetFullScreen(window, true);
                XMoveResizeWindow(display_, window, 0, 0, unsigned(DisplayWidth(display_, 0)),
                                  unsigned(DisplayHeight(display_, 0)));
            } else if (!on && full_) {
                full_ = false;
                SetFrame(window, kLeft, kTop);
                SetFullScreen(window, false);
                XMoveResizeWindow(display_, window, placeX_, placeY_, unsigned(width_), unsigned(height_));
            }
        }
    }

    // Full screen left late: the window back at its place and the requests
    // kept answered with the frame, while the window's state and frame still
    // say full screen; then the state; then the frame.
    void AnswerLate(int step)
    {
        if (step == 1) {
            for (const XEvent& e : kept_)
                if (e.type == ClientMessage && e.xclient.message_type == state_ &&
                    Atom(e.xclient.data.l[1]) == fullscreen_ && e.xclient.data.l[0] == 0)
                    leaving_ = e.xclient.window;
            if (leaving_ != 0) {
                full_ = false;
                XMoveResizeWindow(display_, leaving_, placeX_, placeY_, unsigned(width_), unsigned(height_));
            }
            for (const XEvent& e : kept_)
                if (e.type == ConfigureRequest)
                    Answer(e);
            kept_.clear();
            held_ = false;
        } else if (step == 2 && leaving_ != 0) {
            SetFullScreen(leaving_, false);
        } else if (step == 3 && leaving_ != 0) {
            SetFrame(leaving_, kLeft, kTop);
            leaving_ = 0;
        }
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    Atom state_ = 0;
    Atom fullscreen_ = 0;
    Atom extents_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> held_{false};
    std::atomic<int> wanted_{0};
    std::atomic<int> done_{0};
    std::deque<XEvent> kept_;
    std::vector<Window> managed_;
    Window leaving_ = 0;
    bool full_ = false;
    int placeX_ = 0;
    int placeY_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// The manager in its thread. Every wait on the thread is bounded: a thread
// that hangs fails the test, and is left what it works on rather than
// joined.
class LateManager
{
public:
    LateManager() : core_(std::make_shared<LateManagerCore>())
    {
        if (core_->Running())
            thread_ = std::thread([core = core_] { core->Run(); });
    }
    ~LateManager()
    {
        core_->Stop();
        if (!thread_.joinable())
            return;
        if (WaitUntil([&] { return core_->Ended(); }, 30)) {
            thread_.join();
        } else {
            ADD_FAILURE() << "the window manager's thread does not end";
            thread_.detach();
        }
    }
    LateManager(const LateManager&) = delete;
    LateManager& operator=(const LateManager&) = delete;

    bool Running() const { return core_->Running(); }
    void Hold() { core_->Hold(); }
    // Takes the next of the late answer's three steps; false when it is not
    // done within 30 s (the thread is gone or hangs).
    bool Step()
    {
        const int step = core_->AskStep();
        return WaitUntil([&] { return core_->StepsDone() >= step; }, 30);
    }

private:
    std::shared_ptr<LateManagerCore> core_;
    std::thread thread_;
};

// However late, and in whatever order, the manager answers the way back from
// full screen, the client area ends where the game asked for it.
TEST_F(WindowX11Test, TheClientAreaComesBackFromFullScreenWhateverOrderTheManagerAnswersIn)
{
    ASSERT_TRUE(kOnX11);
    // SDL looks for a window manager when its video starts.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    LateManager manager;
    ASSERT_TRUE(manager.Running());
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(compat_win32_SDLWindow(hwnd), &info));
    Display* look = XOpenDisplay(nullptr);
    ASSERT_NE(look, nullptr);
    const Window window = info.info.x11.window;
    const std::pair<int, int> asked = {100 + frame, 50 + frame + caption};
    const auto at = [&] { return ClientOnScreen(look, window); };
    EXPECT_TRUE(PumpUntil([&] { return at() == asked; })) << "placed at " << at().first << "," << at().second;
    for (int trip = 1; trip <= 2; ++trip) {
        RECT before = {};
        GetWindowRect(hwnd, &before);
        SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
        SetWindowLongA(hwnd, GWL_EXSTYLE, LONG(WS_EX_TOPMOST));
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED);
        ASSERT_TRUE(PumpUntil([&] { return at() == std::make_pair(0, 0); }));
        manager.Hold();
        SetWindowLongA(hwnd, GWL_STYLE, LONG(kWindowed));
        SetWindowLongA(hwnd, GWL_EXSTYLE, 0);
        SetWindowPos(hwnd, HWND_NOTOPMOST, before.left, before.top, before.right - before.left,
                     before.bottom - before.top, SWP_FRAMECHANGED);
        // The stand-in reads each step of the answer before the next.
        XSync(info.info.x11.display, False);
        for (int step = 1; step <= 3; ++step) {
            ASSERT_TRUE(manager.Step()) << "the window manager did not take step " << step;
            XSync(info.info.x11.display, False);
            Drain();
        }
        EXPECT_TRUE(PumpUntil([&] { return at() == asked; }))
            << "round trip " << trip << ": back at " << at().first << "," << at().second;
        RECT after = {};
        GetWindowRect(hwnd, &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
    }
    XCloseDisplay(look);
}

} // namespace
} // namespace win32_test
