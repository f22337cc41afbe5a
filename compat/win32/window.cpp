// Window classes and windows: each top-level window is one SDL window made
// with SDL_WINDOW_OPENGL. The outer rectangle, styles and client area are
// kept the Win32 way; the SDL window shows the client area, or the whole
// desktop when the window is a caption-less top-most popup at the screen's
// origin (full screen), with the client picture letterboxed in it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/win32/sdl_bridge.h"
#include "compat/win32/state.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/core/log.h"

namespace compat_win32 {
namespace {

// Frame thickness and caption height of a captioned window, in pixels.
constexpr int kDialogFrame = 3;
constexpr int kCaption = 19;

bool HasCaption(const HWND__& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

bool WantsFullscreen(const HWND__& w)
{
    return !HasCaption(w) && (w.exStyle & WS_EX_TOPMOST) != 0 && w.rect.left == 0 && w.rect.top == 0;
}

void SendSize(HWND__& w, WPARAM kind)
{
    int width = 0;
    int height = 0;
    ClientSize(w, &width, &height);
    if (w.proc != nullptr)
        w.proc(&w, WM_SIZE, kind, MAKELPARAM(width, height));
}

} // namespace

void Show(HWND__& w)
{
    SDL_ShowWindow(w.sdl);
    // Showing a window of an inactive program activates it.
    if (!(w.style & WS_MINIMIZE))
        SetActive(w, true);
}

State& GetState()
{
    static State& state = *new State;
    return state;
}

// Why no real display could be opened: SDL's own reason for each display
// the environment names (its fall-back to an invisible driver has hidden it
// by now, so each is asked again by name).
std::string NoDisplayReason()
{
    const struct {
        const char* variable;
        const char* driver;
    } displays[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
    std::string reasons;
    for (const auto& display : displays) {
        const char* name = std::getenv(display.variable);
        if (name == nullptr || name[0] == '\0')
            continue;
        SDL_ClearError();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, display.driver, SDL_HINT_OVERRIDE);
        const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const std::string reason = SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (opened)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        reasons += std::string(reasons.empty() ? "" : "; ") + display.variable + "=" + name + ": " +
                   (opened ? std::string("answered only when asked again") : reason);
    }
    if (reasons.empty())
        return "no display (DISPLAY and WAYLAND_DISPLAY name none)";
    return "no display (" + reasons + ")";
}

namespace {

// A display is tried this often, this far apart, before the game gives up:
// a loaded machine's display may refuse a connection for a moment.
constexpr int kVideoTries = 5;
constexpr DWORD kVideoRetryMs = 250;

// One try at SDL's video; false, with the reason, when no display answered.
bool StartVideo(std::string* error)
{
    State& s = GetState();
    if (s.failDisplayTries > 0) {
        --s.failDisplayTries;
        *error = "no display (the display did not answer)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to its invisible drivers; a program
    // that nobody asked to run headless would then run unseen for ever.
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((wanted == nullptr || wanted[0] == '\0') && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = NoDisplayReason();
        return false;
    }
    return true;
}

// The SDL window of a new window, hidden: with the buffers a Direct3D device
// needs, else SDL's own, else without GL; null when none can be made.
SDL_Window* MakeSdlWindow(const std::string& title, POINT origin, int cw, int ch)
{
    State& s = GetState();
    if (s.failWindowTries > 0) {
        --s.failWindowTries;
        SDL_SetError("the window was refused");
        return nullptr;
    }
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    // The depth and stencil buffers of a Direct3D device, so that it can draw
    // straight into the window; no alpha, which a compositor would show as
    // see-through. The attributes stay set for the context made later: GLX
    // picks the context's configuration from them too.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), origin.x, origin.y, std::max(cw, 1), std::max(ch, 1),
                                          flags | SDL_WINDOW_OPENGL);
    if (window == nullptr) {  // SDL's defaults; the device then draws off-screen
        SDL_GL_ResetAttributes();
        window = SDL_CreateWindow(title.c_str(), origin.x, origin.y, std::max(cw, 1), std::max(ch, 1),
                                  flags | SDL_WINDOW_OPENGL);
    }
    if (window == nullptr)  // no GL here: the window still works without drawing
        window = SDL_CreateWindow(title.c_str(), origin.x, origin.y, std::max(cw, 1), std::max(ch, 1), flags);
    return window;
}

} // namespace

bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    State& s = GetState();
    if (!s.videoError.empty())
        return false;
    // A close button asks the window to close; it does not quit the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string error;
    for (int attempt = 1; !StartVideo(&error); ++attempt) {
        if (attempt >= kVideoTries) {
            s.videoError = error;
            return false;
        }
        SleepEx(kVideoRetryMs, FALSE);
    }
    // The window manager's reports of frames and states, which SDL does not
    // pass on, settle where a window is put (message.cpp, Settle).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Keep the GL library loaded while video runs, also between windows: the
    // renderer's contexts come and go with them. Without GL, windows still work.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

HWND__* Live(HWND window)
{
    if (window == nullptr)
        return nullptr;
    for (auto& w : GetState().windows)
        if (w.get() == window)
            return w.get();
    return nullptr;
}

HWND__* FromSDLWindowID(Uint32 id)
{
    for (auto& w : GetState().windows)
        if (w->sdl != nullptr && SDL_GetWindowID(w->sdl) == id)
            return w.get();
    return nullptr;
}

POINT ClientOrigin(const HWND__& w)
{
    POINT p = {w.rect.left, w.rect.top};
    if (HasCaption(w)) {
        p.x += kDialogFrame;
        p.y += kDialogFrame + kCaption;
    }
    return p;
}

void ClientSize(const HWND__& w, int* width, int* height)
{
    int cx = w.rect.right - w.rect.left;
    int cy = w.rect.bottom - w.rect.top;
    if (HasCaption(w)) {
        cx -= 2 * kDialogFrame;
        cy -= 2 * kDialogFrame + kCaption;
    }
    *width = std::max(cx, 0);
    *height = std::max(cy, 0);
}

void ClientPlacement(const HWND__& w, double* x, double* y, double* scale)
{
    int cw = 0;
    int ch = 0;
    ClientSize(w, &cw, &ch);
    int ww = cw;
    int wh = ch;
    if (w.sdl != nullptr)
        SDL_GetWindowSize(w.sdl, &ww, &wh);
    if (cw <= 0 || ch <= 0 || ww <= 0 || wh <= 0) {
        *x = 0;
        *y = 0;
        *scale = 1;
        return;
    }
    double s = std::min(double(ww) / cw, double(wh) / ch);
    *scale = s;
    *x = (ww - cw * s) / 2;
    *y = (wh - ch * s) / 2;
}

POINT WindowToClient(const HWND__& w, int x, int y)
{
    double ox = 0;
    double oy = 0;
    double s = 1;
    ClientPlacement(w, &ox, &oy, &s);
    POINT p;
    p.x = LONG(std::floor((x - ox) / s));
    p.y = LONG(std::floor((y - oy) / s));
    return p;
}

// Full screen is the window manager's to grant. With none, SDL would
// believe its window has the display's size while the window keeps its own:
// the picture would be drawn cropped and clicks read at the wrong places.
// The window then takes the display's place and size itself.
void EnterFullscreen(HWND__& w)
{
    SDL_Rect display = {0, 0, 0, 0};
    if (!X11WithoutManager(w) || SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w.sdl), 0), &display) != 0 ||
        display.w <= 0 || display.h <= 0) {
        SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowBordered(w.sdl, SDL_FALSE);
    SDL_SetWindowPosition(w.sdl, display.x, display.y);
    SDL_SetWindowSize(w.sdl, display.w, display.h);
    SDL_RaiseWindow(w.sdl);
    w.displaySized = true;
    core::GetLog().Printf("Full screen without a window manager: the window takes the display, %dx%d", display.w,
                          display.h);
}

void SyncWindow(HWND__& w)
{
    if (w.sdl == nullptr)
        return;
    SDL_SetWindowTitle(w.sdl, w.title.c_str());
    bool full = WantsFullscreen(w);
    if (full) {
        if (!w.fullscreen)
            EnterFullscreen(w);
    } else {
        if (w.fullscreen && !w.displaySized)
            SDL_SetWindowFullscreen(w.sdl, 0);
        w.displaySized = false;
        int cw = 0;
        int ch = 0;
        ClientSize(w, &cw, &ch);
        POINT origin = ClientOrigin(w);
        SDL_SetWindowBordered(w.sdl, HasCaption(w) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(w.sdl, std::max(cw, 1), std::max(ch, 1));
        SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
        w.placing = true;
    }
    w.fullscreen = full;
    SDL_SetWindowAlwaysOnTop(w.sdl, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    if (w.style & WS_VISIBLE)
        Show(w);
    else
        SDL_HideWindow(w.sdl);
}

std::string ToHostPath(const char* path)
{
    std::string s = path != nullptr ? path : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace compat_win32

using namespace compat_win32;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpfnWndProc == nullptr ||
        wc->lpszClassName == nullptr || wc->lpszClassName[0] == '\0')
        return 0;
    State& s = GetState();
    std::string name = wc->lpszClassName;
    if (s.classes.count(name) != 0)
        return 0;
    WindowClass& c = s.classes[name];
    c.record = *wc;
    c.name = name;
    c.record.lpszClassName = c.name.c_str();
    c.record.lpszMenuName = nullptr;
    return s.nextAtom++;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (className == nullptr)
        return FALSE;
    State& s = GetState();
    auto it = s.classes.find(className);
    if (it == s.classes.end())
        return FALSE;
    for (auto& w : s.windows)
        if (w->className == it->first)
            return FALSE;
    s.classes.erase(it);
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID)
{
    State& s = GetState();
    if (className == nullptr || (style & WS_CHILD) != 0)
        return nullptr;
    if (parent != nullptr && parent != &s.desktop)
        return nullptr;
    auto it = s.classes.find(className);
    if (it == s.classes.end())
        return nullptr;
    if (!EnsureVideo()) {
        const std::string reason = "Error: cannot open a window: " + s.videoError;
        core::GetLog().Print(reason);
        std::fprintf(stderr, "%s\n", reason.c_str());
        return nullptr;
    }

    auto w = std::make_unique<HWND__>();
    w->className = it->first;
    w->proc = it->second.record.lpfnWndProc;
    w->title = windowName != nullptr ? windowName : "";
    w->style = style;
    w->exStyle = exStyle;
    w->rect = {x, y, x + width, y + height};
    int cw = 0;
    int ch = 0;
    ClientSize(*w, &cw, &ch);
    POINT origin = ClientOrigin(*w);
    for (int attempt = 1; (w->sdl = MakeSdlWindow(w->title, origin, cw, ch)) == nullptr; ++attempt) {
        if (attempt >= kVideoTries) {
            const std::string reason = std::string("Error: cannot open a window: ") + SDL_GetError();
            core::GetLog().Print(reason);
            std::fprintf(stderr, "%s\n", reason.c_str());
            return nullptr;
        }
        SleepEx(kVideoRetryMs, FALSE);
    }

    HWND__* handle = w.get();
    SetX11ClassHint(*handle);
    s.windows.push_back(std::move(w));
    if (handle->proc(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (Live(handle) == nullptr)
        return nullptr;
    SendSize(*handle, SIZE_RESTORED);
    SyncWindow(*handle);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    if (w->proc != nullptr)
        w->proc(w, WM_DESTROY, 0, 0);
    State& s = GetState();
    auto it = std::find_if(s.windows.begin(), s.windows.end(), [&](auto& p) { return p.get() == w; });
    if (it == s.windows.end())
        return TRUE;  // destroyed from inside its own WM_DESTROY
    if (w->sdl != nullptr)
        SDL_DestroyWindow(w->sdl);
    if (s.windows.size() == 1)
        s.active = false;
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == w; }),
                  s.queue.end());
    if (s.moveWaiting && s.move.hwnd == w)
        s.moveWaiting = false;
    s.windows.erase(it);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return Live(window) != nullptr ? TRUE : FALSE; }

BOOL WINAPI ShowWindow(HWND window, int command)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        w->style &= ~DWORD(WS_VISIBLE);
        SDL_HideWindow(w->sdl);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        w->style |= DWORD(WS_VISIBLE | WS_MINIMIZE);
        SDL_ShowWindow(w->sdl);
        SDL_MinimizeWindow(w->sdl);
        break;
    case SW_RESTORE:
        w->style = (w->style | DWORD(WS_VISIBLE)) & ~DWORD(WS_MINIMIZE);
        Show(*w);
        SDL_RestoreWindow(w->sdl);
        break;
    default:
        w->style |= DWORD(WS_VISIBLE);
        Show(*w);
        break;
    }
    return wasVisible;
}

BOOL WINAPI ShowWindowAsync(HWND window, int command)
{
    if (Live(window) != nullptr) {
        ShowWindow(window, command);
        return TRUE;
    }
    for (auto& w : GetState().foreign)
        if (w.get() == window)
            return ShowForeignWindow(*w, command);
    return FALSE;
}

BOOL WINAPI CloseWindow(HWND window)
{
    if (Live(window) == nullptr)
        return FALSE;
    ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

HWND WINAPI GetDesktopWindow()
{
    State& s = GetState();
    s.desktop.rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return &s.desktop;
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return 0;
    DWORD previous = 0;
    if (index == GWL_STYLE) {
        previous = w->style;
        w->style = DWORD(value);
        // Visibility takes effect at once; the frame waits for SWP_FRAMECHANGED.
        if ((previous ^ w->style) & WS_VISIBLE) {
            if (w->style & WS_VISIBLE)
                Show(*w);
            else
                SDL_HideWindow(w->sdl);
        }
    } else if (index == GWL_EXSTYLE) {
        previous = w->exStyle;
        w->exStyle = DWORD(value);
    }
    return LONG(previous);
}

LONG WINAPI GetWindowLongA(HWND window, int index)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return 0;
    if (index == GWL_STYLE)
        return LONG(w->style);
    if (index == GWL_EXSTYLE)
        return LONG(w->exStyle);
    return 0;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    int oldWidth = 0;
    int oldHeight = 0;
    ClientSize(*w, &oldWidth, &oldHeight);
    RECT& r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        LONG width = r.right - r.left;
        LONG height = r.bottom - r.top;
        r = {x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= DWORD(WS_EX_TOPMOST);
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~DWORD(WS_EX_TOPMOST);
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= DWORD(WS_VISIBLE);
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~DWORD(WS_VISIBLE);
    SyncWindow(*w);
    int width = 0;
    int height = 0;
    ClientSize(*w, &width, &height);
    if (width != oldWidth || height != oldHeight)
        SendSize(*w, SIZE_RESTORED);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    if (rect == nullptr)
        return FALSE;
    State& s = GetState();
    if (window == &s.desktop) {
        *rect = GetDesktopWindow()->rect;
        return TRUE;
    }
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    HWND__* w = Live(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    ClientSize(*w, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    w->title = text != nullptr ? text : "";
    SDL_SetWindowTitle(w->sdl, w->title.c_str());
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    HWND__* w = Live(window);
    if (w == nullptr || text == nullptr || maxCount <= 0)
        return 0;
    size_t n = std::min(w->title.size(), size_t(maxCount - 1));
    std::memcpy(text, w->title.data(), n);
    text[n] = '\0';
    return int(n);
}

int WINAPI GetSystemMetrics(int index)
{
    State& s = GetState();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        if (s.desktopWidth > 0 && s.desktopHeight > 0)
            return index == SM_CXSCREEN ? s.desktopWidth : s.desktopHeight;
        SDL_DisplayMode mode;
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CYCAPTION:
        return kCaption;
    default:
        return 0;
    }
}

SDL_Window* compat_win32_SDLWindow(HWND window)
{
    HWND__* w = Live(window);
    return w != nullptr ? w->sdl : nullptr;
}

BOOL compat_win32_ClientSize(HWND window, int* width, int* height)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    int cw = 0;
    int ch = 0;
    ClientSize(*w, &cw, &ch);
    if (width != nullptr)
        *width = std::max(cw, 1);
    if (height != nullptr)
        *height = std::max(ch, 1);
    return TRUE;
}

BOOL compat_win32_ClientViewport(HWND window, int* x, int* y, int* width, int* height)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    int cw = 0;
    int ch = 0;
    compat_win32_ClientSize(window, &cw, &ch);
    int dw = cw;
    int dh = ch;
    SDL_GL_GetDrawableSize(w->sdl, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = cw;
        dh = ch;
    }
    double s = std::min(double(dw) / cw, double(dh) / ch);
    int vw = int(std::lround(cw * s));
    int vh = int(std::lround(ch * s));
    int vx = (dw - vw) / 2;
    int vyTop = (dh - vh) / 2;
    if (x != nullptr)
        *x = vx;
    if (y != nullptr)
        *y = dh - vyTop - vh;
    if (width != nullptr)
        *width = vw;
    if (height != nullptr)
        *height = vh;
    return TRUE;
}

void compat_win32_TestReset()
{
    State& s = GetState();
    while (!s.windows.empty()) {
        HWND__* w = s.windows.back().get();
        w->proc = nullptr;  // no messages to a test's dead objects
        DestroyWindow(w);
    }
    s.classes.clear();
    s.queue.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.active = false;
    s.moveWaiting = false;
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), BYTE(0));
    s.cursor = {0, 0};
    s.cursorCount = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    s.desktopWidth = 0;
    s.desktopHeight = 0;
    s.sleepHook = nullptr;
    s.messageBoxHook = nullptr;
    s.opener.clear();
}

void compat_win32_TestFailVideo(int displayTries, int windowTries)
{
    State& s = GetState();
    s.failDisplayTries = displayTries;
    s.failWindowTries = windowTries;
    s.videoError.clear();
}

void compat_win32_TestSetDesktopSize(int width, int height)
{
    State& s = GetState();
    s.desktopWidth = width;
    s.desktopHeight = height;
}

void compat_win32_TestRequestClose(HWND window)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return;
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w->sdl);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}
