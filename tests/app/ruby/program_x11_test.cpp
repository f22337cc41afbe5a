// The program itself, started as a person starts it, on an X server of the
// test's own (so no other test's windows are in the way): from a staged
// folder that holds the archive and the shortcut only. It reaches its
// splash screen, a second start brings the first to the front and leaves
// its log alone (another program's window of the same class counts for
// nothing), two starts at once leave one copy running, and closing the
// window ends it with status 0. Without the shortcut, without a display or
// with a damaged archive it ends at once.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/damaged_copy.h"
#include "tests/support/own_x_server.h"
#include "tests/support/x11_close.h"
#include "tests/support/x11_find.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

template <class Condition>
bool WaitFor(Condition condition, int seconds = 60)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process: its status once it has ended.
struct Child
{
    pid_t pid = -1;
    int status = -1;
    bool ended = false;
    std::string errors;  // file of its standard error

    bool Poll()
    {
        if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        return ended;
    }
    int ExitCode() const { return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    void Stop()
    {
        if (pid > 0 && !Poll()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ended = true;
        }
    }
};

// Starts the program in the folder with these environment changes (an empty
// value removes the variable); standard error goes to a file. SIGINT is
// ignored from the start when asked, as a shell's background start leaves it.
Child Start(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
            const std::map<std::string, std::string>& environment, const fs::path& errors,
            bool interruptIgnored = false)
{
    Child child;
    child.errors = errors.string();
    child.pid = fork();
    if (child.pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        signal(SIGINT, interruptIgnored ? SIG_IGN : SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        FILE* err = std::freopen(errors.c_str(), "w", stderr);
        (void)err;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Presses the key once the box has the keyboard: keys go where it is.
void PressOnTheBox(Display* display, Window box, const char* key, const std::string& x, const fs::path& root)
{
    ASSERT_TRUE(WaitFor([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus == box;
    })) << "the box did not take the keyboard";
    Child press = Start("/usr/bin/xdotool", {"key", key}, root, {{"DISPLAY", x}}, root / "xdotool.err");
    ASSERT_TRUE(WaitFor([&] { return press.Poll(); }));
    EXPECT_EQ(press.ExitCode(), 0) << ReadFile(press.errors);
}

using OwnServer = test_support::OwnXServer;

constexpr const char* kBoxTitle = "Some files are corrupt";

// Opens the server's display once it takes clients.
void OpenDisplay(const OwnServer& server, Display** display)
{
    ASSERT_FALSE(server.Display().empty());
    ASSERT_TRUE(WaitFor([&] { return (*display = XOpenDisplay(server.Display().c_str())) != nullptr; }, 10));
}

// The top-level windows of the class on the display.
std::vector<Window> WindowsOfClass(Display* display, const std::string& className)
{
    std::vector<Window> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint = {};
        if (XGetClassHint(display, children[i], &hint) == 0)
            continue;
        if (hint.res_class != nullptr && className == hint.res_class)
            out.push_back(children[i]);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XFree(children);
    return out;
}

// The window's pixels as RGB; empty when it cannot be read.
std::vector<uint32_t> Screenshot(Display* display, Window window, int* width, int* height)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    *width = a.width;
    *height = a.height;
    return pixels;
}

void WritePpm(const std::string& file, const std::vector<uint32_t>& pixels, int width, int height)
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
        char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
        out.write(rgb, 3);
    }
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "saltglass_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        stage = root / "stage";
        fs::create_directories(stage);
        fs::create_directories(root / "xdg");
    }
    // Waits for the first program's box, under which it must still run.
    void WaitForTheBox(Display* display, Window* box)
    {
        ASSERT_TRUE(WaitFor([&] {
            *box = test_support::WindowTitled(display, kBoxTitle);
            return first.Poll() || *box != 0;
        })) << ReadFile(first.errors);
        ASSERT_FALSE(first.Poll()) << ReadFile(first.errors);
    }
    void TearDown() override
    {
        for (Child* c : {&first, &second})
            c->Stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The shipped data when it has its splash screen, else a small splash
    // screen of two coloured bands; packed into the stage's archive, with
    // the shortcut beside it and nothing of data/ loose.
    void StageData()
    {
        fs::path source = root / "source";
        if (fs::exists(fs::path(SOURCE_DATA) / "gui/splash/splash1.xml")) {
            fs::create_directories(source);
            fs::copy(SOURCE_DATA, source / "data", fs::copy_options::recursive);
        } else {
            fs::create_directories(source / "data/gui/splash");
            std::ofstream(source / "data/gui/splash/splash1.xml")
                << "<gui><image x=\"0\" y=\"0\" w=\"800\" h=\"400\" color=\"204080\"/>"
                   "<image x=\"0\" y=\"400\" w=\"800\" h=\"200\" color=\"e0c040\"/></gui>";
        }
        Child pak = Start(PAK_TOOL, {"pack", (source).string(), (stage / "data.pak").string()}, root, {},
                          root / "pak.err");
        ASSERT_TRUE(WaitFor([&] { return pak.Poll(); }));
        ASSERT_EQ(pak.ExitCode(), 0) << ReadFile(pak.errors);
        std::ofstream(stage / "play.url", std::ios::binary) << "[InternetShortcut]\r\nURL=\r\n";
    }

    // Damaged defaults in the localised folder, which are read before the
    // window exists.
    void DamageDefaults()
    {
        fs::create_directories(stage / "loc/data");
        std::ofstream(stage / "loc/data/defaults.cfg", std::ios::binary)
            << test_support::DamagedCopy(ReadFile(fs::path(SOURCE_DATA) / "defaults.cfg"));
        fs::create_directories(root / "xdg/Brinemark");
        std::ofstream(root / "xdg/Brinemark/config.cfg") << "localized_data = loc/\n";
    }

    std::map<std::string, std::string> Environment(const std::string& display) const
    {
        return {{"DISPLAY", display},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"XDG_DATA_HOME", (root / "xdg").string()}};
    }

    fs::path root;
    fs::path stage;
    Child first;
    Child second;
};

TEST_F(ProgramTest, ReachesTheSplashScreenKeepsOneCopyAndEndsWhenClosed)
{
    StageData();
    OwnServer server;
    ASSERT_FALSE(server.Display().empty());
    Display* display = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (display = XOpenDisplay(server.Display().c_str())) != nullptr; }, 10))
        << server.Display();

    // Another program's hidden window of the game's class stops nothing, and
    // is not shown.
    const Window stranger =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
    XClassHint strangerClass;
    std::string className = "Saltglass";
    strangerClass.res_name = className.data();
    strangerClass.res_class = className.data();
    XSetClassHint(display, stranger, &strangerClass);
    XSync(display, False);

    first = Start(SALTGLASS_PROGRAM, {"-level", "3", "two words"}, stage, Environment(server.Display()),
                  root / "first.err");
    const fs::path log = stage / "log.txt";
    ASSERT_TRUE(WaitFor([&] {
        return first.Poll() || ReadFile(log).find("LOAD: data/gui/splash/splash1.xml") != std::string::npos;
    })) << ReadFile(log);
    ASSERT_FALSE(first.ended) << ReadFile(first.errors);

    // The splash screen is drawn: a picture that is not one colour.
    Window window = 0;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(WaitFor([&] {
        std::vector<Window> found = WindowsOfClass(display, "Saltglass");
        std::erase(found, stranger);
        if (found.size() != 1)
            return false;
        window = found[0];
        pixels = Screenshot(display, window, &width, &height);
        return !pixels.empty() && std::set<uint32_t>(pixels.begin(), pixels.end()).size() > 1;
    })) << "the splash screen was not drawn";
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    if (!pixels.empty())
        WritePpm("saltglass_splash.ppm", pixels, width, height);

    // A second start finds the first and ends before touching its log.
    const std::string logBefore = ReadFile(log);
    second = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "second.err");
    ASSERT_TRUE(WaitFor([&] { return second.Poll(); }));
    EXPECT_EQ(second.ExitCode(), 0) << ReadFile(second.errors);
    EXPECT_EQ(ReadFile(log).substr(0, logBefore.size()), logBefore);
    EXPECT_FALSE(first.Poll());
    EXPECT_EQ(WindowsOfClass(display, "Saltglass").size(), 2u);
    XWindowAttributes strangerState;
    ASSERT_NE(XGetWindowAttributes(display, stranger, &strangerState), 0);
    EXPECT_EQ(strangerState.map_state, IsUnmapped);

    // The window manager's close request ends the game with status 0, and
    // the game read nothing of data/ from the folder: there is none.
    ASSERT_NE(window, 0u);
    test_support::SendCloseRequest(display, window);
    ASSERT_TRUE(WaitFor([&] { return first.Poll(); }));
    EXPECT_EQ(first.ExitCode(), 0) << ReadFile(first.errors);
    EXPECT_FALSE(fs::exists(stage / "data"));
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("ShellExecute: play.url holds no web address, nothing opened\r\n"), std::string::npos)
        << text;
    XCloseDisplay(display);
}

// Two starts at the same moment, before either has a window: the lock in
// the per-user folder lets one of them run.
TEST_F(ProgramTest, TwoStartsAtOnceLeaveOneCopyRunning)
{
    StageData();
    auto environment = Environment("");
    environment["SDL_VIDEODRIVER"] = "offscreen";
    first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
    second = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "second.err");
    ASSERT_TRUE(WaitFor([&] { return first.Poll() || second.Poll(); }));
    Child& ended = first.ended ? first : second;
    Child& running = first.ended ? second : first;
    EXPECT_EQ(ended.ExitCode(), 0) << ReadFile(ended.errors);
    EXPECT_TRUE(WaitFor([&] {
        return running.Poll() || ReadFile(stage / "log.txt").find("LOAD: data/gui/splash/splash1.xml") !=
                                     std::string::npos;
    }));
    EXPECT_FALSE(running.Poll()) << ReadFile(running.errors);
    EXPECT_TRUE(fs::exists(root / "xdg" / "Brinemark" / "saltglass.lock"));
    // The copy that ended found the lock held and no window (the offscreen
    // driver shows none to find): it says so, naming the holder.
    const std::string why = "Error: the game did not start: process " + std::to_string(running.pid) + " holds " +
                            (root / "xdg" / "Brinemark" / "saltglass.lock").string() +
                            " and no window of the game shows";
    EXPECT_NE(ReadFile(ended.errors).find(why), std::string::npos) << ReadFile(ended.errors);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(stage / "log.txt").find(why + "\r\n") != std::string::npos; }));
}

// The game is killed while its start-up error box shows: nothing it leaves
// keeps the next start out.
TEST_F(ProgramTest, AnErrorBoxLeftByAKilledGameDoesNotKeepTheNextStartOut)
{
    StageData();
    const std::string archive = ReadFile(stage / "data.pak");
    std::ofstream(stage / "data.pak", std::ios::binary | std::ios::trunc) << "damaged";
    OwnServer server;
    ASSERT_FALSE(server.Display().empty());
    Display* display = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (display = XOpenDisplay(server.Display().c_str())) != nullptr; }, 10));
    first = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "first.err");
    EXPECT_TRUE(WaitFor([&] {
        return first.Poll() || ReadFile(first.errors).find("Some files are corrupt: ") != std::string::npos;
    })) << ReadFile(first.errors);
    // The box is up (the game waits for it to close): the game is killed.
    ASSERT_TRUE(WaitFor([&] { return test_support::WindowTitled(display, kBoxTitle) != 0; }))
        << ReadFile(first.errors);
    ASSERT_FALSE(first.Poll());
    first.Stop();

    std::ofstream(stage / "data.pak", std::ios::binary | std::ios::trunc) << archive;
    fs::remove(stage / "log.txt");
    second = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "second.err");
    EXPECT_TRUE(WaitFor([&] {
        return second.Poll() ||
               ReadFile(stage / "log.txt").find("LOAD: data/gui/splash/splash1.xml") != std::string::npos;
    }));
    EXPECT_FALSE(second.Poll()) << ReadFile(second.errors);
    second.Stop();
    XCloseDisplay(display);
}

// Without a per-user folder (here a file stands where it should be made)
// every per-user file, the lock too, goes to the folder of the game's name in
// the working folder, and the log says so; nothing goes to the root.
TEST_F(ProgramTest, WithoutAPerUserFolderTheFilesGoToTheWorkingFolder)
{
    StageData();
    std::ofstream(root / "file") << "x";
    auto environment = Environment("");
    environment["SDL_VIDEODRIVER"] = "offscreen";
    environment["XDG_DATA_HOME"] = (root / "file" / "share").string();
    first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
    const fs::path log = stage / "log.txt";
    ASSERT_TRUE(WaitFor([&] {
        return first.Poll() || ReadFile(log).find("LOAD: data/gui/splash/splash1.xml") != std::string::npos;
    })) << ReadFile(first.errors);
    EXPECT_FALSE(first.Poll()) << ReadFile(first.errors);
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Warning: without a per-user folder the game keeps its files in " +
                        fs::canonical(stage).string() + "/Brinemark/"),
              std::string::npos)
        << text;
    EXPECT_TRUE(fs::exists(stage / "Brinemark" / "saltglass.lock"));
    // A second start finds the lock there.
    second = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "second.err");
    ASSERT_TRUE(WaitFor([&] { return second.Poll(); }));
    EXPECT_NE(ReadFile(second.errors).find("Brinemark/saltglass.lock and no window of the game shows"),
              std::string::npos)
        << ReadFile(second.errors);
}

TEST_F(ProgramTest, WithoutTheShortcutItSaysSoAndWritesNoLog)
{
    StageData();
    fs::remove(stage / "play.url");
    auto environment = Environment("");
    environment["SDL_VIDEODRIVER"] = "offscreen";
    first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
    ASSERT_TRUE(WaitFor([&] { return first.Poll(); }));
    EXPECT_EQ(first.ExitCode(), 1);
    EXPECT_NE(ReadFile(first.errors).find("Some files are corrupt. The game may not run. Please reinstall the game"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(stage / "log.txt"));
}

// A broken install is a failure to a launcher, however its box is left.
TEST_F(ProgramTest, WithoutTheShortcutTheBoxEndsWithStatus1HoweverItIsLeft)
{
    StageData();
    fs::remove(stage / "play.url");
    for (const char* how : {"SIGTERM", "Return"}) {
        SCOPED_TRACE(how);
        OwnServer server;
        Display* display = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(server, &display));
        first = Child();
        first = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "first.err");
        Window box = 0;
        ASSERT_NO_FATAL_FAILURE(WaitForTheBox(display, &box));
        if (std::string(how) == "SIGTERM")
            kill(first.pid, SIGTERM);
        else
            PressOnTheBox(display, box, "Return", server.Display(), root);
        EXPECT_TRUE(WaitFor([&] { return first.Poll(); }, 30)) << "the program and its box are still there";
        EXPECT_TRUE(first.ended && WIFEXITED(first.status))
            << "ended by signal " << (WIFSIGNALED(first.status) ? WTERMSIG(first.status) : 0);
        EXPECT_EQ(first.ExitCode(), 1) << ReadFile(first.errors);
        EXPECT_EQ(test_support::WindowTitled(display, kBoxTitle), 0u);
        EXPECT_FALSE(fs::exists(stage / "log.txt"));
        first.Stop();
        XCloseDisplay(display);
    }
}

// An archive cut short, as a download that stopped leaves it: the start
// stops at the archive.
TEST_F(ProgramTest, WithADamagedArchiveItSaysWhyAndFails)
{
    StageData();
    const std::string archive = ReadFile(stage / "data.pak");
    std::ofstream(stage / "data.pak", std::ios::binary | std::ios::trunc) << archive.substr(0, archive.size() * 97 / 100);
    auto environment = Environment("");
    environment["SDL_VIDEODRIVER"] = "offscreen";
    first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
    ASSERT_TRUE(WaitFor([&] { return first.Poll(); }));
    EXPECT_EQ(first.ExitCode(), 1);
    const std::string errors = ReadFile(first.errors);
    EXPECT_NE(errors.find("Some files are corrupt: The game cannot start: data.pak cannot be loaded (item "),
              std::string::npos)
        << errors;
    EXPECT_NE(ReadFile(stage / "log.txt").find("Damaged pak table in data.pak"), std::string::npos);
}

// Damaged defaults in the localised folder are met before the window
// exists: the player is told all the same, and the game ends with a failure
// without going on to its first screen.
TEST_F(ProgramTest, WithDamagedDefaultsItSaysWhyBeforeItHasAWindowAndFails)
{
    StageData();
    DamageDefaults();

    // Without a display for the box its text goes to standard error.
    auto environment = Environment("");
    environment["SDL_VIDEODRIVER"] = "offscreen";
    first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
    ASSERT_TRUE(WaitFor([&] { return first.Poll(); }));
    EXPECT_EQ(first.ExitCode(), 1);
    EXPECT_NE(ReadFile(first.errors).find("Some files are corrupt: The game cannot start: data/defaults.cfg cannot "
                                          "be loaded (line "),
              std::string::npos)
        << ReadFile(first.errors);
    const std::string log = ReadFile(stage / "log.txt");
    EXPECT_NE(log.find("data/defaults.cfg is damaged: line "), std::string::npos) << log;
    EXPECT_EQ(log.find("LOAD: data/gui/splash/splash1.xml"), std::string::npos) << log;

    // On a display: the box, and no window of the game behind it.
    OwnServer server;
    ASSERT_FALSE(server.Display().empty());
    Display* display = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (display = XOpenDisplay(server.Display().c_str())) != nullptr; }, 10));
    second = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "second.err");
    EXPECT_TRUE(WaitFor([&] { return second.Poll() || test_support::WindowTitled(display, kBoxTitle) != 0; }))
        << ReadFile(second.errors);
    EXPECT_FALSE(second.Poll()) << ReadFile(second.errors);
    EXPECT_TRUE(WindowsOfClass(display, "Saltglass").empty());
    second.Stop();
    XCloseDisplay(display);
}

// Whether the process ignores the signal now (its disposition, read from
// the kernel's account of it).
bool Ignores(pid_t pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

// The box shown before the window exists ends the game with status 1
// however it is left, SIGTERM and SIGINT included (before the video starts
// they have no handler of the game's), and without a window manager it has
// the keyboard, so keypad Enter answers it. A game started with SIGINT
// ignored keeps ignoring it: the box stays up for the player.
TEST_F(ProgramTest, TheBoxShownBeforeTheWindowEndsTheGameWithStatus1HoweverItIsLeft)
{
    StageData();
    DamageDefaults();
    enum class How { kTerm, kInterrupt, kKeypadEnter, kInterruptIgnored };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"SIGTERM", How::kTerm},
        {"SIGINT", How::kInterrupt},
        {"keypad Enter", How::kKeypadEnter},
        {"SIGINT ignored from the start, then keypad Enter", How::kInterruptIgnored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnServer server;
        Display* display = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(server, &display));
        first = Child();
        first = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "first.err",
                      c.how == How::kInterruptIgnored);
        // The box hears the signals from before it shows.
        Window box = 0;
        ASSERT_NO_FATAL_FAILURE(WaitForTheBox(display, &box));
        EXPECT_TRUE(WindowsOfClass(display, "Saltglass").empty());
        if (c.how == How::kInterruptIgnored) {
            // Ignored, SIGINT goes nowhere: the box is still there to answer.
            EXPECT_TRUE(Ignores(first.pid, SIGINT));
            kill(first.pid, SIGINT);
            EXPECT_FALSE(first.Poll());
            EXPECT_NE(test_support::WindowTitled(display, kBoxTitle), 0u);
        }
        if (c.how == How::kTerm) {
            kill(first.pid, SIGTERM);
        } else if (c.how == How::kInterrupt) {
            kill(first.pid, SIGINT);
        } else {
            PressOnTheBox(display, box, "KP_Enter", server.Display(), root);
        }
        EXPECT_TRUE(WaitFor([&] { return first.Poll(); }, 30)) << "the game and its box are still there";
        EXPECT_TRUE(first.ended && WIFEXITED(first.status))
            << "ended by signal " << (WIFSIGNALED(first.status) ? WTERMSIG(first.status) : 0);
        EXPECT_EQ(first.ExitCode(), 1) << ReadFile(first.errors);
        EXPECT_EQ(test_support::WindowTitled(display, kBoxTitle), 0u);
        first.Stop();
        XCloseDisplay(display);
    }
}

// Our windows on the display, also inside a window manager's frames.
std::vector<Window> FramedWindowsOfClass(Display* display, const std::string& className)
{
    std::vector<Window> out = WindowsOfClass(display, className);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!out.empty() || XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return out;
    for (unsigned i = 0; i < count; ++i) {
        Window* inner = nullptr;
        unsigned innerCount = 0;
        if (XQueryTree(display, children[i], &root, &parent, &inner, &innerCount) == 0)
            continue;
        for (unsigned k = 0; k < innerCount; ++k) {
            XClassHint hint = {};
            if (XGetClassHint(display, inner[k], &hint) == 0)
                continue;
            if (hint.res_class != nullptr && className == hint.res_class)
                out.push_back(inner[k]);
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (inner != nullptr)
            XFree(inner);
    }
    XFree(children);
    return out;
}

// A window manager that keeps the common conventions has taken the display.
bool ManagerRunning(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool running = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                            &type, &format, &count, &after, &data) == Success &&
                         data != nullptr && count == 1;
    if (data != nullptr)
        XFree(data);
    return running;
}

TEST_F(ProgramTest, FullScreenFillsTheDisplayWithOrWithoutAWindowManager)
{
    const auto previous = XSetErrorHandler(&test_support::IgnoreXError);
    StageData();
    fs::create_directories(root / "xdg" / "Brinemark");
    std::ofstream(root / "xdg" / "Brinemark" / "config.cfg") << "fullscreen = true\n";
    for (const bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "under openbox" : "without a window manager");
        OwnServer server;
        Display* display = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(server, &display));
        Child wm;
        if (manager) {
            wm = Start("/usr/bin/openbox", {}, root, {{"DISPLAY", server.Display()}}, root / "openbox.err");
            ASSERT_TRUE(WaitFor([&] { return ManagerRunning(display); }, 30)) << ReadFile(root / "openbox.err");
        }
        fs::remove(stage / "log.txt");
        first = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "first.err");
        // The window covers the display, 1280 by 1024, and the 800 by 600
        // picture is drawn across it (beyond its own size), not cropped.
        Window window = 0;
        XWindowAttributes a = {};
        int x = -1;
        int y = -1;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(WaitFor([&] {
            if (first.Poll())
                return false;
            std::vector<Window> found = FramedWindowsOfClass(display, "Saltglass");
            if (found.size() != 1 || XGetWindowAttributes(display, found[0], &a) == 0)
                return false;
            window = found[0];
            Window child = 0;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
            if (x != 0 || y != 0 || a.width != 1280 || a.height != 1024)
                return false;
            pixels = Screenshot(display, window, &width, &height);
            std::set<uint32_t> beyond;
            for (int row = 620; row < 980 && !pixels.empty(); row += 10)
                for (int column = 820; column < 1280; column += 10)
                    beyond.insert(pixels[size_t(row * width + column)]);
            return beyond.size() > 1;
        })) << x << "," << y << " " << a.width << "x" << a.height << " " << ReadFile(first.errors);
        if (!manager) {
            EXPECT_NE(ReadFile(stage / "log.txt").find("Full screen without a window manager: the window takes the "
                                                       "display, 1280x1024"),
                      std::string::npos);
        }
        if (window != 0)
            test_support::SendCloseRequest(display, window);
        EXPECT_TRUE(WaitFor([&] { return first.Poll(); }, 30));
        first.Stop();
        wm.Stop();
        XCloseDisplay(display);
    }
    XSetErrorHandler(previous);
}

// A screen that does not read ends the game with its box. Without a window
// manager the box has the keyboard, so Return answers it; Return, the game
// window's close button and SIGTERM while it shows each end the game and
// the box, with status 1.
TEST_F(ProgramTest, TheBoxOfADamagedScreenEndsTheGameWithStatus1HoweverItIsLeft)
{
    StageData();
    // The splash screen cut and ended in garbage, beside the archive, which
    // is read after the working folder.
    const std::string whole = ReadFile(root / "source" / "data/gui/splash/splash1.xml");
    ASSERT_FALSE(whole.empty());
    fs::create_directories(stage / "data/gui/splash");
    std::ofstream(stage / "data/gui/splash/splash1.xml", std::ios::binary)
        << whole.substr(0, whole.size() * 4 / 10) << std::string(40, '\x9c');
    const auto previous = XSetErrorHandler(&test_support::IgnoreXError);
    for (const char* how : {"SIGTERM", "Return", "close"}) {
        SCOPED_TRACE(how);
        OwnServer server;
        Display* display = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(server, &display));
        first = Child();
        first = Start(SALTGLASS_PROGRAM, {}, stage, Environment(server.Display()), root / "first.err");
        Window box = 0;
        ASSERT_NO_FATAL_FAILURE(WaitForTheBox(display, &box));
        if (std::string(how) == "SIGTERM") {
            kill(first.pid, SIGTERM);
        } else if (std::string(how) == "Return") {
            PressOnTheBox(display, box, "Return", server.Display(), root);
        } else {
            const std::vector<Window> game = WindowsOfClass(display, "Saltglass");
            ASSERT_EQ(game.size(), 1u);
            test_support::SendCloseRequest(display, game[0]);
        }
        EXPECT_TRUE(WaitFor([&] { return first.Poll(); }, 30)) << "the game and its box are still there";
        EXPECT_EQ(first.ExitCode(), 1) << ReadFile(first.errors);
        EXPECT_EQ(test_support::WindowTitled(display, kBoxTitle), 0u);
        first.Stop();
        XCloseDisplay(display);
    }
    XSetErrorHandler(previous);
}

// A display number that no X server of this machine holds.
std::string UnusedDisplay()
{
    for (int number = 7361;; ++number)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
            !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return ":" + std::to_string(number);
}

TEST_F(ProgramTest, WithoutADisplayItSaysWhyAndFails)
{
    StageData();
    const std::string silent = UnusedDisplay();
    const struct {
        std::string display;
        std::string why;
    } cases[] = {
        {"", "Error: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY name none)"},
        // A named display that does not answer keeps SDL's own reason.
        {silent, "Error: cannot open a window: no display (DISPLAY=" + silent + ": x11 not available)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        fs::remove(stage / "log.txt");
        auto environment = Environment(c.display);
        environment["SDL_VIDEODRIVER"] = "";
        environment["WAYLAND_DISPLAY"] = "";
        first = Start(SALTGLASS_PROGRAM, {}, stage, environment, root / "first.err");
        ASSERT_TRUE(WaitFor([&] { return first.Poll(); }));
        EXPECT_NE(first.ExitCode(), 0);
        const std::string errors = ReadFile(first.errors);
        EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
        EXPECT_NE(errors.find("Can't create window"), std::string::npos) << errors;
        EXPECT_NE(ReadFile(stage / "log.txt").find("Can't create window"), std::string::npos);
    }
}

} // namespace
} // namespace program_test
