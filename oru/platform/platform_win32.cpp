/*
 * Drives the game's single Win32 window. Init registers a class named by the title, creates the
 * window centred or full screen and starts the renderer; Run then handles at most one queued
 * message per pass before each frame. Window messages reach WindowProc through PlatformWindowProc,
 * which finds this object as the installed platform. The window procedure and the loop share
 * awake_, idleDeactivated_ and lastInput_, so input, system activation and the idle time-out agree
 * on when the application is told it is active. The folder helpers resolve per-user and shared
 * data folders, falling back to the working folder when no per-user one can be made.
 */
#include "oru/platform/platform_win32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "compat/win32/mmsystem.h"
#include "compat/win32/shlobj.h"
#include "oru/core/log.h"
#include "oru/platform/application.h"
#include "oru/platform/platform.h"
#include "oru/render/render.h"

namespace platform {
namespace {

core::Log& Log() { return *core::Singleton<core::Log>::Instance(); }

// The procedure registered with the window class.
LRESULT CALLBACK PlatformWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The platform is looked up on every message rather than stored. When none is installed, or it
    // is not a PlatformWin32, the message gets default handling.
    IPlatform* installed = core::Singleton<Platform>::Instance()->GetImplementation();
    if (auto* platform = dynamic_cast<PlatformWin32*>(installed))
        return platform->WindowProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

PlatformWin32::PlatformWin32()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    // The stand-in names the running system where a service pack would be.
    std::string system = version.szCSDVersion[0] != '\0' ? version.szCSDVersion : "Windows";
    // Example: with an empty service-pack string and version numbers 1, 2 and 3, the line reads
    // "OS: Windows 1.2.3".
    Log().Print("OS: " + system + " " + std::to_string(version.dwMajorVersion) + "." +
                std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber));

    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    // Sizes are whole kibibytes by integer division, so 1,500 bytes prints as 1K.
    Log().Print("Memory: " + std::to_string(memory.dwTotalPhys / 1024) + "K total, " +
                std::to_string(memory.dwAvailPhys / 1024) + "K free\n");
}

PlatformWin32::~PlatformWin32()
{
    // className_ is empty when Init never ran or registration failed, so only a class this object
    // registered is unregistered.
    if (!className_.empty())
        UnregisterClassA(className_.c_str(), windowClass_.hInstance);
}

// The alertable wait lets queued asynchronous procedure calls and I/O completion routines run
// during the sleep.
void PlatformWin32::Sleep(uint32_t milliseconds) { SleepEx(milliseconds, TRUE); }

void PlatformWin32::Init(int width, int height, int bits, bool fullscreen, const std::string& title)
{
    // The class name is the title and lives in className_, whose buffer lpszClassName points at.
    // It must stay unchanged while the class is registered, and the destructor reuses it.
    className_ = title;
    windowClass_ = {};
    windowClass_.cbSize = sizeof windowClass_;
    windowClass_.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass_.lpfnWndProc = &PlatformWindowProc;
    windowClass_.hInstance = GetModuleHandleA(nullptr);
    windowClass_.lpszClassName = className_.c_str();
    if (RegisterClassExA(&windowClass_) == 0) {
        Log().Printf("Error: Can't register window class");
        // Cleared so the destructor does not unregister a class that was never registered; Init
        // then returns with no window.
        className_.clear();
        return;
    }
    fullscreen_ = fullscreen;
    int frameWidth = GetSystemMetrics(SM_CXDLGFRAME);
    int frameHeight = GetSystemMetrics(SM_CYDLGFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    Log().Printf("Dektop size: %dx%d", screenWidth, screenHeight);
    // The outer size adds the dialog frame on both sides plus the caption. Example: an 800x600
    // client with 4-pixel frames and a 20-pixel caption is 808x628, centred on a 1024x768 desktop
    // at (108, 70).
    int outerWidth = width + 2 * frameWidth;
    int outerHeight = height + caption + 2 * frameHeight;
    if (screenWidth < outerWidth || screenHeight < outerHeight) {
        Log().Printf("Dektop too small, disabling windowed mode");
        // From here on SetFullscreen refuses windowed mode. The rectangle computed below, which
        // can then start off screen, is therefore never applied.
        windowedAllowed_ = false;
        fullscreen_ = true;
    } else {
        windowedAllowed_ = true;
    }
    windowedRect_.left = (screenWidth - outerWidth) / 2;
    windowedRect_.top = (screenHeight - outerHeight) / 2;
    windowedRect_.right = windowedRect_.left + outerWidth;
    windowedRect_.bottom = windowedRect_.top + outerHeight;
    windowedStyle_ = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                     WS_MINIMIZEBOX;
    // Full screen covers the requested resolution from the origin, matching the video mode set
    // below rather than the desktop size.
    fullscreenRect_ = {0, 0, width, height};
    fullscreenStyle_ = WS_POPUP | WS_VISIBLE;
    if (fullscreen_) {
        // The window is created with zero size; ApplyWindowStyle at the end sizes it to
        // fullscreenRect_ once the video mode is set.
        window_ = CreateWindowExA(WS_EX_TOPMOST, className_.c_str(), title.c_str(),
                                  WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr,
                                  nullptr, instance_, nullptr);
    } else {
        window_ = CreateWindowExA(0, className_.c_str(), "", windowedStyle_ | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  windowedRect_.left, windowedRect_.top, outerWidth, outerHeight,
                                  GetDesktopWindow(), nullptr, instance_, nullptr);
    }
    // Fail does not return, so the steps below always have a window and a render implementation.
    if (window_ == nullptr)
        Fail("Can't create window");
    ShowWindow(window_, SW_SHOW);
    render::Render* render = core::Singleton<render::Render>::Instance();
    if (render->GetImplementation() == nullptr)
        Fail("No render implementation found");
    if (!render->SetVideoMode(width, height, bits, fullscreen_))
        Fail("Can't init render");
    // Done last so the style and position match the mode the renderer actually started in.
    ApplyWindowStyle();
}

void PlatformWin32::Fail(const char* message)
{
    Log().Printf("%s", message);
    // Minimizing moves a topmost full-screen window out of the way of the error box. Before the
    // window exists there is nothing to minimize.
    if (window_ != nullptr)
        Minimize();
    // The box's caption is the class name, which is the title, or empty when registration failed.
    MessageBoxA(nullptr, message, className_.c_str(), MB_OK | MB_ICONERROR);
    std::exit(EXIT_FAILURE);
}

void PlatformWin32::ApplyWindowStyle()
{
    // Styles and rectangles come from Init. For windowed mode the rectangle may instead be the
    // last place saved by SetFullscreen.
    const RECT& rect = fullscreen_ ? fullscreenRect_ : windowedRect_;
    DWORD style = fullscreen_ ? fullscreenStyle_ : windowedStyle_;
    SetWindowLongA(window_, GWL_STYLE, LONG(style));
    DWORD exStyle = DWORD(GetWindowLongA(window_, GWL_EXSTYLE));
    if (fullscreen_)
        exStyle |= WS_EX_TOPMOST;
    else
        exStyle &= ~DWORD(WS_EX_TOPMOST);
    SetWindowLongA(window_, GWL_EXSTYLE, LONG(exStyle));
    // SWP_FRAMECHANGED makes the system recompute the frame so the new style takes effect. The
    // z-order argument keeps the topmost state in step with the extended style.
    SetWindowPos(window_, fullscreen_ ? HWND_TOPMOST : HWND_NOTOPMOST, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_FRAMECHANGED);
}

void PlatformWin32::SetFullscreen(bool fullscreen)
{
    // This is also a no-op before Init created the window, so fullscreen_ keeps Init's choice.
    if (fullscreen == fullscreen_ || window_ == nullptr)
        return;
    if (!fullscreen && !windowedAllowed_)
        return;
    // Windowed mode comes back where the player left the window.
    if (!fullscreen_)
        GetWindowRect(window_, &windowedRect_);
    fullscreen_ = fullscreen;
    ApplyWindowStyle();
    // The renderer switches after the window, and the application is told last, once both are in
    // the new mode.
    core::Singleton<render::Render>::Instance()->SetFullscreen(fullscreen_);
    if (application_ != nullptr)
        application_->ResetRender();
}

void PlatformWin32::Minimize()
{
    if (window_ != nullptr)
        CloseWindow(window_);
}

void PlatformWin32::RecordInput(uint32_t now)
{
    lastInput_ = now;
    // Input marks the player present even after a system deactivation, but only a time-out
    // deactivation is undone here.
    awake_ = true;
    // A player who only paused gets the game back at full pace.
    if (idleDeactivated_) {
        idleDeactivated_ = false;
        if (application_ != nullptr)
            application_->OnActivate();
    }
}

void PlatformWin32::Deactivate()
{
    // OnDeactivate is sent only on the awake-to-asleep change, so repeated deactivations send it
    // once. Clearing idleDeactivated_ keeps later input from reactivating an application the
    // system put away.
    if (awake_ && application_ != nullptr)
        application_->OnDeactivate();
    awake_ = false;
    idleDeactivated_ = false;
}

void PlatformWin32::Run(Application* application)
{
    application_ = application;
    if (application_ == nullptr)
        return;
    application_->Init();
    // The idle clock starts after the application's Init, so a slow Init does not count as idle
    // time.
    lastInput_ = timeGetTime();
    while (application_->IsRunning()) {
        uint32_t now = timeGetTime();
        MSG msg;
        // At most one message is handled per pass, so Frame runs between every two messages. A
        // pass with no message still runs the time-out and a frame.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            // DispatchMessageA runs WindowProc first; the switch below then sees the same message.
            DispatchMessageA(&msg);
            switch (msg.message) {
            case WM_CLOSE:
            // WM_QUIT comes from PostQuitMessage in WindowProc's WM_DESTROY. The loop itself still
            // ends only when IsRunning turns false.
            case WM_QUIT:
                application_->Quit();
                break;
            case WM_CHAR: {
                RecordInput(now);
                char c = char(msg.wParam & 0xFF);
                // Backspace, tab, line feed, carriage return and escape are left out of the typed
                // text. Only the low byte of the character code is kept.
                if (c != 8 && c != 9 && c != 10 && c != 13 && c != 27)
                    TypedChars().push_back(c);
                break;
            }
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP: {
                RecordInput(now);
                if (IsMouseAttached()) {
                    // This relies on the message values rising in left, right, middle order.
                    // Example: WM_RBUTTONUP is above WM_LBUTTONUP and not above itself, so it maps
                    // to 1; the left messages give 0 and the middle ones 2.
                    int button = msg.message <= WM_LBUTTONUP ? 0 : msg.message <= WM_RBUTTONUP ? 1 : 2;
                    bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                                msg.message == WM_MBUTTONDOWN;
                    SetButtonDown(button, down);
                    // The point is the client position packed in lParam, read as signed values.
                    SetButtonPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
                }
                break;
            }
            default:
                break;
            }
        }
        // An input newer than this pass's reading is no idle time at all.
        int32_t sinceInput = int32_t(now - lastInput_);
        // The signed difference also survives timeGetTime wrapping: lastInput_ 4294967000 and now
        // 200 give 496 ms. With the default 50000 ms, input 50 seconds old deactivates the
        // application.
        if (sinceInput > 0 && uint32_t(sinceInput) >= idleTimeout_) {
            // Only an awake application is deactivated here, and it is marked idle so RecordInput
            // can reactivate it. Because awake_ then goes false, OnDeactivate is sent once.
            if (awake_ && application_ != nullptr) {
                application_->OnDeactivate();
                idleDeactivated_ = true;
            }
            awake_ = false;
        }
        // Frame runs on every pass, whether the application is deactivated or not.
        application_->Frame();
    }
    // Done follows the last frame once IsRunning turns false.
    application_->Done();
}

LRESULT PlatformWin32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Log().Printf("WM_CREATE event");
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_DESTROY:
        // Turns the window's destruction into the WM_QUIT that the Run loop watches for.
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        Log().Printf("WM_SIZE event");
        return 0;
    case WM_PAINT:
        // Validating the whole client area stops the system from sending WM_PAINT again for the
        // same region.
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE:
        // Returning 0 without default handling keeps the window from being destroyed here; closing
        // is left to the application's Quit.
        if (application_ != nullptr)
            application_->Quit();
        return 0;
    case WM_ACTIVATEAPP:
        // wParam is nonzero on activation. System activation clears the idle mark, so RecordInput
        // does not send OnActivate a second time.
        if (wParam == 1) {
            awake_ = true;
            idleDeactivated_ = false;
            if (application_ != nullptr)
                application_->OnActivate();
        } else {
            Deactivate();
        }
        return 0;
    case WM_SETCURSOR:
        // Returning TRUE ends the cursor handling, so the system does not set a cursor over the
        // window.
        return 1;
    case WM_KEYDOWN:
        RecordInput(timeGetTime());
        // Only the low byte of the virtual-key code indexes the 256 states, so the index stays in
        // range.
        keyStates_[wParam & 0xFF] = 1;
        return 0;
    case WM_KEYUP:
        RecordInput(timeGetTime());
        keyStates_[wParam & 0xFF] = 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_POWERBROADCAST:
        // A suspend only pauses the game; it does not end it.
        if (wParam == PBT_APMSUSPEND) {
            Log().Printf("WM_POWERBROADCAST PBT_APMSUSPEND");
            Deactivate();
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

std::string PlatformWin32::GetDataFolder(int kind, const std::string& name)
{
    // Kind 0 never returns empty: a failure is logged and the fallback folder is returned instead.
    if (kind == 0) {
        std::string problem;
        const std::string folder = PerUserFolder(name, &problem);
        if (!problem.empty())
            ReportDataFolderFailure(problem, folder);
        return folder;
    }
    if (kind != 1)
        return "";
    char path[MAX_PATH] = {};
    // This is the shared application-data folder; any failure to name it gives an empty string.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return "";
    const std::string result = std::string(path) + "/" + name;
    // The path is returned whatever CreateDirectoryA answers, so an existing folder is fine here.
    CreateDirectoryA(result.c_str(), nullptr);
    return result + "/";
}

std::string PlatformWin32::PerUserFolder(const std::string& name, std::string* problem)
{
    // Cleared first so that an empty *problem means the per-user folder was found and made.
    problem->clear();
    char path[MAX_PATH] = {};
    errno = 0;
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
        // errno is reset before the call so that a value left over from earlier work is not
        // reported as the reason.
        const std::string reason = errno != 0 ? std::strerror(errno) : "no home folder";
        // The path that was tried, when the shell can name it unmade.
        std::string tried = name;
        // CSIDL_FLAG_DONT_VERIFY asks for the path even when the folder does not exist, which lets
        // the message name it.
        if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr,
                                       SHGFP_TYPE_CURRENT, path)))
            tried = std::string(path) + "/" + name;
        *problem = "cannot make the per-user folder " + tried + " (" + reason + ")";
    } else {
        // Separators are the host's; callers append file names directly.
        const std::string folder = std::string(path) + "/" + name;
        // On failure MakeFolder has set *problem, and control falls through to the working-folder
        // fallback.
        if (MakeFolder(folder, problem))
            return folder + "/";
    }
    // One defined place for every per-user file, never the filesystem root
    // that an empty folder name would make of "/config.cfg".
    char* working = ::getcwd(nullptr, 0);
    // Example: the name "demo" with working folder C:/play gives C:/play/demo/. When getcwd fails,
    // the result is ./demo/.
    const std::string fallback = std::string(working != nullptr ? working : ".") + "/" + name;
    std::free(working);
    std::string ignored;
    // A failure here is not reported, and the path is returned regardless; *problem still holds
    // the first reason.
    MakeFolder(fallback, &ignored);
    return fallback + "/";
}

bool PlatformWin32::MakeFolder(const std::string& folder, std::string* problem)
{
    if (CreateDirectoryA(folder.c_str(), nullptr))
        return true;
    const int error = errno;
    struct stat info {};
    // An existing directory counts as success, but an existing file of that name does not.
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    *problem = "cannot make the per-user folder " + folder + " (" + std::strerror(error) + ")";
    return false;
}

// Every save into the folder would fail after this with a reason of its own
// (no such file); the one that tells the player what to fix is this one,
// with where the files go instead.
void PlatformWin32::ReportDataFolderFailure(const std::string& problem, const std::string& fallback)
{
    // Only one report is made per platform object, however many times GetDataFolder asks for kind
    // 0.
    if (dataFolderReported_)
        return;
    dataFolderReported_ = true;
    Log().Printf("Error: %s", problem.c_str());
    Log().Printf("Warning: without a per-user folder the game keeps its files in %s", fallback.c_str());
}

void PlatformWin32::SetIcon(const std::string& path)
{
    iconPath_ = path;
    // The icon is loaded from a file at its default size, and the one handle serves as both the
    // large and the small icon.
    HANDLE icon = LoadImageA(instance_, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void PlatformWin32::SetTitle(const std::string& title)
{
    title_ = title;
    // The text is also kept in title_.
    SetWindowTextA(window_, title_.c_str());
}

void PlatformWin32::ShowSystemCursor(bool show)
{
    if (show) {
        // ShowCursor adjusts a display counter, and showing raises it by one.
        ShowCursor(TRUE);
        return;
    }
    // Hiding lowers the counter until it is negative, so the cursor hides however many shows came
    // before. Since the loop stops at -1, one later ShowSystemCursor(true) shows it again.
    while (ShowCursor(FALSE) >= 0) {
    }
}

// There is nothing to do on this platform; both arguments are ignored.
void PlatformWin32::SetWallpaper(const std::string&, bool) {}

} // namespace platform
