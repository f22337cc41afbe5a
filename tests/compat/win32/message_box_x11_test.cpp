// The error box on a display of its own without a window manager, shown by
// a helper process over a window of its own: it takes the keyboard, so
// Return and Escape answer it as its OK button and its close button do; a
// close request of the game's window, SIGTERM and SIGINT end it too, and
// then reach the program as they would without a box; before the video
// starts, SIGTERM ends it as a quit request rather than ending the process.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "compat/win32/windows.h"
#include "tests/support/environment_with.h"
#include "tests/support/own_x_server.h"
#include "tests/support/x11_close.h"
#include "tests/support/x11_find.h"

extern char** environ;

namespace message_box_test {
namespace {

constexpr const char* kGameTitle = "Box test game";
constexpr const char* kBoxTitle = "Some files are corrupt";

// Shows the box over a window (or, with BOX_HELPER=alone, before the video
// starts, as the game does for files it reads before its window), then
// prints what MessageBoxA answered and what waits in the queue after it.
TEST(MessageBoxX11Helper, DISABLED_ShowsTheBoxOverAWindow)
{
    if (std::getenv("BOX_HELPER") == nullptr)
        GTEST_SKIP() << "run by the tests below only";
    // A test that ends early takes its box with it: a box left up would
    // hold the test's output open and keep ctest waiting.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    MSG msg;
    if (std::string(std::getenv("BOX_HELPER")) == "alone") {
        const int answer = MessageBoxA(nullptr, "The game cannot start.", kBoxTitle, MB_OK | MB_ICONERROR);
        bool quit = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            quit = quit || msg.message == WM_QUIT;
        std::printf("\nanswer=%d quit=%d close=0\n", answer, quit ? 1 : 0);
        std::fflush(stdout);
        return;
    }
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BoxTestClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND game = CreateWindowExA(0, "BoxTestClass", kGameTitle, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 640, 480,
                                GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(game, nullptr);
    // The window is up and has nothing more to say.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
    const int answer = MessageBoxA(nullptr, "The game cannot go on.", kBoxTitle, MB_OK | MB_ICONERROR);
    bool quit = false;
    bool close = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
        quit = quit || msg.message == WM_QUIT;
        close = close || (msg.message == WM_CLOSE && msg.hwnd == game);
    }
    std::printf("\nanswer=%d quit=%d close=%d\n", answer, quit ? 1 : 0, close ? 1 : 0);
    std::fflush(stdout);
}

template <class Condition>
bool WaitUntil(Condition condition, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Starts the program with these variables added, in a process group of its
// own; its standard output goes to the descriptor when one is given.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& variables, int output = -1)
{
    std::vector<std::string> environment = test_support::EnvironmentWith(variables);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args(arguments);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool Viewable(Display* display, Window window)
{
    XWindowAttributes a = {};
    return window != 0 && XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable;
}

// Runs xdotool on the display and waits for it.
bool Xdotool(const std::string& display, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = Spawn(command, {"DISPLAY=" + display});
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class Action { kReturn, kEscape, kClickOk, kCloseBox, kCloseGame, kTerm, kInterrupt };

TEST(MessageBoxX11, EveryWayOfAnsweringOrEndingTheBoxWithoutAWindowManager)
{
    const struct {
        const char* what;
        Action action;
        // What the helper prints once MessageBoxA has returned.
        const char* printed;
        bool overAWindow = true;
    } cases[] = {
        {"Return", Action::kReturn, "answer=1 quit=0 close=0"},
        {"Escape", Action::kEscape, "answer=1 quit=0 close=0"},
        {"a click on OK", Action::kClickOk, "answer=1 quit=0 close=0"},
        {"the box's close button", Action::kCloseBox, "answer=1 quit=0 close=0"},
        {"the game window's close button", Action::kCloseGame, "answer=1 quit=0 close=1"},
        {"SIGTERM", Action::kTerm, "answer=1 quit=1 close=0"},
        {"SIGINT", Action::kInterrupt, "answer=1 quit=1 close=0"},
        // No handler of SDL's yet: the signal would end the process.
        {"SIGTERM before the video starts", Action::kTerm, "answer=1 quit=1 close=0", false},
    };
    const XErrorHandler previous = XSetErrorHandler(&test_support::IgnoreXError);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::OwnXServer server("1024x768x24");
        ASSERT_FALSE(server.Display().empty());
        Display* display = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(display, nullptr);
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        const pid_t helper = Spawn({"/proc/self/exe", "--gtest_filter=MessageBoxX11Helper.DISABLED_*",
                                    "--gtest_also_run_disabled_tests"},
                                   {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11",
                                    c.overAWindow ? "BOX_HELPER=1" : "BOX_HELPER=alone"},
                                   out[1]);
        close(out[1]);
        ASSERT_GT(helper, 0);

        Window box = 0;
        const bool shown = WaitUntil([&] { return Viewable(display, box = test_support::WindowTitled(display, kBoxTitle)); });
        EXPECT_TRUE(shown);
        // Keys go where the keyboard is: the box must have taken it.
        const bool keys = c.action == Action::kReturn || c.action == Action::kEscape;
        const bool focused = shown && (!keys || WaitUntil([&] {
                                 Window focus = 0;
                                 int revert = 0;
                                 XGetInputFocus(display, &focus, &revert);
                                 return focus == box;
                             }));
        EXPECT_TRUE(focused) << "the box did not take the keyboard";
        if (focused) {
            switch (c.action) {
            case Action::kReturn:
                EXPECT_TRUE(Xdotool(server.Display(), {"key", "Return"}));
                break;
            case Action::kEscape:
                EXPECT_TRUE(Xdotool(server.Display(), {"key", "Escape"}));
                break;
            case Action::kClickOk: {
                // The button sits at the foot of the box, in the middle.
                XWindowAttributes a = {};
                XGetWindowAttributes(display, box, &a);
                EXPECT_TRUE(Xdotool(server.Display(), {"mousemove", std::to_string(a.x + a.width / 2),
                                                       std::to_string(a.y + a.height - 20), "click", "1"}));
                break;
            }
            case Action::kCloseBox:
                test_support::SendCloseRequest(display, box);
                break;
            case Action::kCloseGame:
                test_support::SendCloseRequest(display, test_support::WindowTitled(display, kGameTitle));
                break;
            case Action::kTerm:
                kill(helper, SIGTERM);
                break;
            case Action::kInterrupt:
                kill(helper, SIGINT);
                break;
            }
        }
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(helper, &status, WNOHANG) == helper; });
        EXPECT_TRUE(ended) << "the box is still up";
        if (!ended) {
            // With whatever it started, which may hold the pipe.
            kill(-helper, SIGKILL);
            waitpid(helper, &status, 0);
        }
        std::string output;
        char ch = 0;
        while (read(out[0], &ch, 1) == 1)
            output.push_back(ch);
        close(out[0]);
        if (ended) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << output;
            EXPECT_NE(output.find(c.printed), std::string::npos) << output;
        }
        XCloseDisplay(display);
    }
    XSetErrorHandler(previous);
}

} // namespace
} // namespace message_box_test
