// kernel32, winmm and shell32 on POSIX: the timer, sleeping, the system's
// version and memory, folders and message boxes.
#include <SDL.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "compat/win32/mmsystem.h"
#include "compat/win32/shlobj.h"
#include "compat/win32/state.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "compat/win32/x11_box.h"
#include "oru/core/clock.h"

using namespace compat_win32;

namespace {

// mkdir -p; true when the folder exists afterwards.
// On failure errno holds the first refusal of a folder on the way (read-only,
// no permission, a file in the way), the reason a caller can show.
bool MakeFolders(const std::string& path)
{
    // Builds each prefix that ends before a slash and creates it in turn: "/a/b" tries ""
    // (skipped), "/a", then "/a/b".
    std::string partial;
    size_t start = 0;
    int refused = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        // EEXIST is not a refusal, since a folder already there is what is wanted. Only the first
        // real refusal is kept.
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST && refused == 0)
            refused = errno;
        start = slash + 1;
    }
    struct stat st;
    // The final stat alone decides success, so a folder that already existed, or that another
    // process made meanwhile, counts.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    // Without a refusal, errno keeps what the last call left, and ENOTDIR is set only when that is
    // zero.
    if (refused != 0)
        errno = refused;
    else if (errno == 0)
        errno = ENOTDIR;
    return false;
}

std::string HomeFolder()
{
    // An empty HOME is treated like an unset one and falls through to the password database. An
    // empty result makes CSIDL_APPDATA fail.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

// kB of available memory as the kernel estimates it; 0 when unknown.
unsigned long long AvailableKb()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long value = 0;
    std::string unit;
    // Reads whitespace-separated key, value and unit triples until the MemAvailable line. An
    // unreadable file or a missing key gives 0.
    while (meminfo >> key >> value >> unit)
        if (key == "MemAvailable:")
            return value;
    return 0;
}

bool HeadlessVideo()
{
    // Once video has started, the driver in use decides. Before that, SDL_VIDEODRIVER decides, and
    // with neither set, headless means neither DISPLAY nor WAYLAND_DISPLAY is named.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr)
        return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL's box is as wide as its longest line and is not kept on the display:
// lines are broken at blanks (a word longer than a line where it must be), so
// that the box fits a small display.
constexpr size_t kBoxColumns = 60;

// A word that would pass column 60 starts a new line: at column 55, "hello" needs 55+1+5=61, so it
// wraps.
std::string WrapForBox(const std::string& text)
{
    std::string out;
    size_t column = 0;
    size_t start = 0;
    while (start < text.size()) {
        if (text[start] == '\n') {
            out += '\n';
            column = 0;
            ++start;
            continue;
        }
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(start, end - start);
        if (column > 0 && column + 1 + word.size() > kBoxColumns) {
            out += '\n';
            column = 0;
        } else if (column > 0) {
            out += ' ';
            ++column;
        }
        // Cuts a word longer than the space left into pieces. At column 0, a 130-character word
        // becomes 60, 60 and 10.
        while (word.size() > kBoxColumns - column) {
            out += word.substr(0, kBoxColumns - column) + '\n';
            word.erase(0, kBoxColumns - column);
            column = 0;
        }
        out += word;
        column += word.size();
        // Consumes one blank only; a newline is left for the top of the loop, so the text's own
        // line breaks are kept.
        start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return out;
}

} // namespace

DWORD WINAPI timeGetTime() { return core::GetRealTime(); }

DWORD WINAPI SleepEx(DWORD milliseconds, BOOL)
{
    // A set hook takes the place of sleeping entirely, so no real time passes.
    const auto& hook = GetState().sleepHook;
    if (hook)
        hook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}

void WINAPI Sleep(DWORD milliseconds) { SleepEx(milliseconds, FALSE); }

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    // The size field must match exactly, as the Windows call requires.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    utsname name;
    if (uname(&name) != 0)
        return FALSE;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    // The kernel release gives the numbers: "6.1.7-x" yields 6, 1 and 7. Parts that fail to parse
    // stay 0.
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", name.sysname);
    return TRUE;
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (status == nullptr)
        return;
    struct sysinfo si;
    // Zeroed first, so a failing sysinfo still returns with dwLength set and every figure 0.
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    if (sysinfo(&si) != 0)
        return;
    // Kernel counts are in mem_unit bytes, and a unit of 0 is read as 1.
    SIZE_T unit = si.mem_unit != 0 ? si.mem_unit : 1;
    status->dwTotalPhys = SIZE_T(si.totalram) * unit;
    unsigned long long availableKb = AvailableKb();
    // The kernel's MemAvailable estimate is preferred over freeram, which leaves out reclaimable
    // cache.
    status->dwAvailPhys = availableKb != 0 ? SIZE_T(availableKb) * 1024 : SIZE_T(si.freeram) * unit;
    status->dwTotalPageFile = status->dwTotalPhys + SIZE_T(si.totalswap) * unit;
    status->dwAvailPageFile = status->dwAvailPhys + SIZE_T(si.freeswap) * unit;
    status->dwTotalVirtual = status->dwTotalPageFile;
    status->dwAvailVirtual = status->dwAvailPageFile;
    // Load is the percentage in use: 8 GiB total with 2 GiB available gives 100 - 25 = 75. The
    // test keeps a zero total from dividing.
    if (status->dwTotalPhys != 0)
        status->dwMemoryLoad = DWORD(100 - status->dwAvailPhys * 100 / status->dwTotalPhys);
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, void*)
{
    if (path == nullptr)
        return FALSE;
    // Creates only the last folder, not its parents, and fails when it already exists.
    return mkdir(ToHostPath(path).c_str(), 0755) == 0 ? TRUE : FALSE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName)
{
    // Only the process's own module is known; any named module gives null.
    static HINSTANCE__ process = {0};
    return moduleName == nullptr ? &process : nullptr;
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    std::string body = text != nullptr ? text : "";
    std::string title = caption != nullptr ? caption : "Error";
    const auto& hook = GetState().messageBoxHook;
    if (hook) {
        hook(body, title);
        return IDOK;
    }
    // The text always goes to standard error. Without a headless driver, the X11 box is tried
    // first, and SDL's box is shown only when that one was not.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    if (!HeadlessVideo() && !ShowX11Box(title, WrapForBox(body))) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if ((type & 0xF0) == MB_ICONERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if ((type & 0xF0) == MB_ICONWARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        SDL_ShowSimpleMessageBox(flags, title.c_str(), WrapForBox(body).c_str(), nullptr);
    }
    // Every button type answers IDOK.
    return IDOK;
}

HRESULT WINAPI SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string result;
    // Only the low byte picks the folder, so flags such as CSIDL_FLAG_DONT_VERIFY do not change
    // the choice.
    switch (folder & 0xFF) {
    case CSIDL_APPDATA: {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
        if (xdg != nullptr && xdg[0] == '/') {
            result = xdg;
        } else {
            std::string home = HomeFolder();
            if (home.empty())
                return E_FAIL;
            result = home + "/.local/share";
        }
        if ((folder & CSIDL_FLAG_DONT_VERIFY) == 0 && !MakeFolders(result))
            return E_FAIL;
        break;
    }
    // The common folder is named only, never checked or created.
    case CSIDL_COMMON_APPDATA:
        result = "/usr/local/share";
        break;
    default:
        return E_INVALIDARG;
    }
    // Trailing slashes are trimmed, but a bare "/" stays.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    // The terminator must also fit in MAX_PATH bytes, so a path of MAX_PATH characters is refused.
    if (result.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

void compat_win32_TestSetSleepHook(std::function<void(DWORD)> hook) { GetState().sleepHook = std::move(hook); }

void compat_win32_TestSetMessageBoxHook(std::function<void(const std::string&, const std::string&)> hook)
{
    GetState().messageBoxHook = std::move(hook);
}
