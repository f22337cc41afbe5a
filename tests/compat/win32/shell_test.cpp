// GetCommandLineA joins the process's arguments as Windows would quote them;
// ShellExecuteA hands only http and https addresses to the opener, started
// without a shell, and refuses everything else with a log line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "compat/win32/shellapi.h"
#include "oru/core/log.h"
#include "oru/io/file.h"
#include "tests/compat/win32/win32_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

// Declared here so RunCapturing can hand the test's own environment to the spawned probe
// unchanged.
extern char** environ;

namespace win32_test {
namespace {

// Runs the program with the arguments and answers its standard output.
std::string RunCapturing(const std::string& program, const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    // When no pipe can be made the answer is empty, so the caller's comparison fails instead of
    // the test hanging.
    if (pipe(pipeEnds) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the child drops the read end
    // it does not use.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // argv[0] is the probe's own path, and GetCommandLineA joins it in too, which is why every
    // expected line begins with probe.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copy of the write end, or read would never see end of file after
    // the child exits and the loop would block.
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    ssize_t n = 0;
    // Reads until end of file (0) or an error (-1), and only when the spawn succeeded; otherwise
    // pid is not a child to read from or wait for.
    while (spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child so it does not linger; its exit status is not checked.
    if (spawned == 0)
        waitpid(pid, &status, 0);
    return out;
}

TEST(CommandLineTest, ArgumentsAreQuotedAsWindowsReadsThemBack)
{
    const std::string probe = COMMAND_LINE_PROBE;
    struct Case
    {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // Worked cases: "C:\my data\" holds a space, so it is quoted, and its final backslash now
    // stands before the closing quote and doubles; "C:\data\" has no space, stays unquoted, and
    // keeps one backslash; an empty argument still needs "" to exist.
    const Case cases[] = {
        {{}, probe},
        {{"-level", "3"}, probe + " -level 3"},
        {{"two words"}, probe + " \"two words\""},
        {{""}, probe + " \"\""},
        {{"say \"hi\""}, probe + " \"say \\\"hi\\\"\""},
        // Backslashes double only before a quote, also the closing one.
        {{"C:\\data\\"}, probe + " C:\\data\\"},
        {{"C:\\my data\\"}, probe + " \"C:\\my data\\\\\""},
    };
    // Streaming the expected line names the failing case in the report.
    for (const Case& c : cases)
        EXPECT_EQ(RunCapturing(probe, c.arguments), c.expected) << c.expected;
}

class ShellTest : public Win32Test
{
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        // The opener records each address it is given, one per line.
        opened = folder.Path().string() + "/opened.txt";
        std::string script = folder.Path().string() + "/opener.sh";
        // "$1" is quoted so an address with & or spaces is written whole as one line; the path is
        // single-quoted for the shell.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
        // The opener is started as a program, so the script must be executable.
        chmod(script.c_str(), 0755);
        compat_win32_TestSetOpener(script);
    }

    // Waits until the opener has written this many lines; answers them.
    std::vector<std::string> WaitForOpened(size_t count)
    {
        // The opener runs apart from the test, so the file is re-read every 10 ms for up to 10 s;
        // at the deadline the lines so far are answered, and the caller's size check fails rather
        // than hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> lines;
        while (std::chrono::steady_clock::now() < deadline) {
            lines.clear();
            std::ifstream in(opened);
            std::string line;
            while (std::getline(in, line))
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

    // Converts the returned handle to an integer because ShellExecuteA reports success with values
    // above 32 and failure with 32 or less, which is what the tests compare against.
    static INT_PTR Open(const char* file, const char* verb = "open")
    {
        return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file, nullptr, nullptr, SW_SHOWNORMAL));
    }

    test_support::ScratchFolder folder;
    std::string opened;
};

TEST_F(ShellTest, WebShortcutsAndAddressesReachTheOpener)
{
    // One shortcut has an INI section and CRLF endings, the other only a URL line with LF; both
    // must be read, and the bare address tests an upper-case scheme.
    folder.Put("play.url", "[InternetShortcut]\r\nURL=https://example.org/play?a=1&b=2\r\nIconIndex=0\r\n");
    folder.Put("website.url", "URL=http://example.org/\n");
    EXPECT_GT(Open("play.url"), 32);
    EXPECT_GT(Open("website.url"), 32);
    EXPECT_GT(Open("HTTPS://example.org/x"), 32);
    std::vector<std::string> lines = WaitForOpened(3);
    ASSERT_EQ(lines.size(), 3u);
    // Each address arrives as one argument, whatever the order of starting.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "HTTPS://example.org/x");
    EXPECT_EQ(lines[1], "http://example.org/");
    EXPECT_EQ(lines[2], "https://example.org/play?a=1&b=2");
}

// The log and the data files are opened close-on-exec, and the opener's
// process closes whatever a library left open: a browser started for an
// address holds no file of the game's.
TEST_F(ShellTest, TheOpenerGetsNoneOfTheGamesFiles)
{
    const std::string listing = folder.Path().string() + "/descriptors.txt";
    const std::string script = folder.Path().string() + "/lister.sh";
    // The shell lists its own open descriptors from /proc and resolves each to a path; writing
    // .part first and then moving it means the exists check below never sees a half-written
    // listing.
    std::ofstream(script) << "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > '" << listing
                          << ".part'\nmv '" << listing << ".part' '" << listing << "'\n";
    chmod(script.c_str(), 0755);
    compat_win32_TestSetOpener(script);
    folder.Put("data.bin", "x");
    folder.Put("good.url", "URL=https://example.org/\n");
    core::Log::FileWriter log((folder.Path() / "log.txt").string());
    io::File data((folder.Path() / "data.bin").string(), io::File::kRead);
    io::File saved((folder.Path() / "saved.bin").string(), io::File::kWrite);
    // Opened without O_CLOEXEC, so only the opener side closing stray descriptors keeps this file
    // out of the child.
    const int leaked = ::open((folder.Path() / "leaked.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_TRUE(data.IsOpen());
    ASSERT_TRUE(saved.IsOpen());
    ASSERT_GE(leaked, 0);
    EXPECT_GT(Open("good.url"), 32);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(listing) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(leaked);
    std::ifstream in(listing);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty listing means the lister never ran; without this check the searches below would
    // pass vacuously.
    ASSERT_FALSE(all.empty());
    for (const char* name : {"log.txt", "data.bin", "saved.bin", "leaked.bin"})
        EXPECT_EQ(all.find(name), std::string::npos) << name << " is open in the opener:\n" << all;
}

TEST_F(ShellTest, EverythingElseIsLoggedAndOpensNothing)
{
    folder.Put("empty.url", "[InternetShortcut]\r\nURL=\r\n");
    folder.Put("none.url", "[InternetShortcut]\r\n");
    folder.Put("file.url", "URL=file:///etc/passwd\n");
    folder.Put("script.url", "URL=javascript:alert(1)\n");
    // This one begins with http yet must be refused, so the check looks past the scheme at the
    // whole address.
    folder.Put("command.url", "URL=http://x; rm -rf ~\n");
    folder.Put("option.url", "URL=--help\n");
    folder.Put("good.url", "URL=https://example.org/\n");
    test_support::LogCapture log;
    struct Case
    {
        const char* file;
        const char* verb;
        const char* logged;
    };
    // A missing shortcut and an ftp address both give "cannot read": a name that is not an http or
    // https address is taken as a file to read.
    const Case cases[] = {
        {"empty.url", "open", "ShellExecute: empty.url holds no web address, nothing opened"},
        {"none.url", "open", "ShellExecute: none.url holds no web address, nothing opened"},
        {"file.url", "open", "ShellExecute: file.url holds no http or https address, nothing opened"},
        {"script.url", "open", "ShellExecute: script.url holds no http or https address, nothing opened"},
        {"command.url", "open", "ShellExecute: command.url holds no http or https address, nothing opened"},
        {"option.url", "open", "ShellExecute: option.url holds no http or https address, nothing opened"},
        {"missing.url", "open", "ShellExecute: cannot read missing.url, nothing opened"},
        {"good.url", "edit", "ShellExecute: only \"open\" is supported, nothing opened for good.url"},
        {"ftp://example.org/", "open", "ShellExecute: cannot read ftp://example.org/, nothing opened"},
    };
    for (const Case& c : cases) {
        EXPECT_LE(Open(c.file, c.verb), 32) << c.file;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    // Without an opener nothing starts either.
    compat_win32_TestSetOpener("no-such-opener-here");
    EXPECT_LE(Open("good.url"), 32);
    // The message names both the opener and the address, so the shortcut was still read before the
    // missing opener was found.
    EXPECT_TRUE(log.Contains("ShellExecute: no no-such-opener-here to open https://example.org/, nothing opened"));

    // Only the one good request after them reaches the opener.
    compat_win32_TestSetOpener(folder.Path().string() + "/opener.sh");
    EXPECT_GT(Open("good.url"), 32);
    std::vector<std::string> lines = WaitForOpened(1);
    // Exactly one line shows that none of the refused requests above appended anything to the
    // file.
    EXPECT_EQ(lines, std::vector<std::string>{"https://example.org/"});
}

} // namespace
} // namespace win32_test
