// GetCommandLineA from the process's own arguments, and ShellExecuteA as
// far as the game needs it: web shortcuts handed to the desktop's opener.
// Only an http or https address ever leaves the program, so a shortcut file
// cannot make it run a command or open a local file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/win32/shellapi.h"
#include "compat/win32/state.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/core/log.h"

using namespace compat_win32;

namespace {

// One argument as the Windows runtime's splitting reads it back.
std::string QuoteArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

bool IsWebAddress(const std::string& text)
{
    auto starts = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (text.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
                return false;
        return true;
    };
    if (!starts("http://") && !starts("https://"))
        return false;
    // One argument of printable characters: no blanks, controls or bytes
    // above ASCII that an opener could read as something else.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

// The value of the shortcut's "URL=" line; empty when it has none.
bool ReadShortcut(const std::string& path, std::string* address)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    // A shortcut is a few lines; anything longer is not one.
    constexpr size_t kLimit = 64 * 1024;
    std::string text;
    text.resize(kLimit + 1);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    if (text.size() > kLimit)
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 4, "URL=") == 0) {
            *address = line.substr(4);
            return true;
        }
        start = end + 1;
    }
    address->clear();
    return true;
}

// The opener's path when it can be run: a name with a slash as it stands,
// else the first executable of that name on PATH.
std::string FindProgram(const std::string& name)
{
    auto runnable = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos)
        return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (runnable(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// Between fork and exec: only calls that are safe there.
void CloseDescriptorsFrom(int first)
{
    if (::close_range(unsigned(first), ~0u, 0) == 0)
        return;
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd)
        ::close(int(fd));
}

// Starts the program with one argument and does not wait for it: an
// intermediate child starts it and ends at once, so nothing is left for
// this process to reap.
bool StartDetached(const std::string& program, const std::string& argument)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            // The opener (and the browser it starts) gets no descriptor of
            // ours beyond the standard three, also none a library opened
            // without close-on-exec.
            CloseDescriptorsFrom(3);
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                                  nullptr};
            execv(program.c_str(), argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

} // namespace

LPSTR WINAPI GetCommandLineA()
{
    static std::string line = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string out;
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\0', start);
            if (end == std::string::npos)
                end = bytes.size();
            if (!out.empty())
                out.push_back(' ');
            out += QuoteArgument(bytes.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }();
    return line.data();
}

bool compat_win32_ShortcutLeadsSomewhere(const char* file)
{
    std::string address;
    return file != nullptr && ReadShortcut(ToHostPath(file), &address) && IsWebAddress(address);
}

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    core::Log& log = core::GetLog();
    std::string name = file != nullptr ? file : "";
    if (verb == nullptr || std::strcmp(verb, "open") != 0) {
        log.Print("ShellExecute: only \"open\" is supported, nothing opened for " + name);
        return Result(SE_ERR_NOASSOC);
    }
    std::string address = name;
    if (!IsWebAddress(name)) {
        if (!ReadShortcut(ToHostPath(name.c_str()), &address)) {
            log.Print("ShellExecute: cannot read " + name + ", nothing opened");
            return Result(SE_ERR_FNF);
        }
        if (address.empty()) {
            log.Print("ShellExecute: " + name + " holds no web address, nothing opened");
            return Result(SE_ERR_NOASSOC);
        }
        if (!IsWebAddress(address)) {
            log.Print("ShellExecute: " + name + " holds no http or https address, nothing opened");
            return Result(SE_ERR_ACCESSDENIED);
        }
    }
    const std::string& wanted = GetState().opener;
    std::string opener = FindProgram(wanted.empty() ? "xdg-open" : wanted);
    if (opener.empty()) {
        log.Print("ShellExecute: no " + (wanted.empty() ? std::string("xdg-open") : wanted) +
                  " to open " + address + ", nothing opened");
        return Result(SE_ERR_NOASSOC);
    }
    if (!StartDetached(opener, address)) {
        log.Print("ShellExecute: " + opener + " could not be started for " + address);
        return Result(SE_ERR_NOASSOC);
    }
    log.Print("ShellExecute: opening " + address);
    return Result(33);
}

void compat_win32_TestSetOpener(const std::string& program) { GetState().opener = program; }
