// Internal to compat/win32: the process's windows, classes, message queue and
// cursor, shared by the files of the stand-in.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/win32/windows.h"

struct HWND__
{
    std::string className;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {0, 0, 0, 0};   // outer rectangle in screen coordinates
    SDL_Window* sdl = nullptr;
    bool needsPaint = false;
    bool fullscreen = false;    // what was last applied to the SDL window
    // Full screen made by sizing the window to the display itself: with no
    // window manager nobody answers SDL's full-screen request.
    bool displaySized = false;
    // The window was placed and the window manager has not yet shown its
    // client area there (compat_win32 message.cpp, Settle): the moves it
    // reports meanwhile are its own, not the user's.
    bool placing = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // Another program's top-level window found on the X display (FindWindowA):
    // never Live, reached only through ShowWindowAsync.
    unsigned long xWindow = 0;
};

struct HINSTANCE__
{
    int unused;
};

struct HICON__
{
    SDL_Surface* surface;
};

namespace compat_win32 {

struct WindowClass
{
    WNDCLASSEXA record;
    std::string name;
};

struct State
{
    std::map<std::string, WindowClass> classes;
    ATOM nextAtom = 0xC000;
    std::vector<std::unique_ptr<HWND__>> windows;
    HWND__ desktop;
    std::vector<std::unique_ptr<HICON__>> icons;

    std::deque<MSG> queue;
    // The program is the active one (the last WM_ACTIVATEAPP said 1).
    bool active = false;
    bool quitPosted = false;
    int quitCode = 0;
    bool moveWaiting = false;
    MSG move = {};
    BYTE keyDown[256] = {};

    POINT cursor = {0, 0};
    int cursorCount = 0;

    int desktopWidth = 0;   // test override; 0 = the real display
    int desktopHeight = 0;
    std::function<void(DWORD)> sleepHook;
    std::function<void(const std::string&, const std::string&)> messageBoxHook;

    // Records of other programs' windows that FindWindowA handed out; kept
    // for the process's life, so a handle stays valid to compare and pass.
    std::vector<std::unique_ptr<HWND__>> foreign;
    // Why video could not start; once set, it is not tried again.
    std::string videoError;
    // Test switch: tries at the display and at a window that fail yet.
    int failDisplayTries = 0;
    int failWindowTries = 0;
    // The program ShellExecuteA hands web addresses to; empty: "xdg-open".
    std::string opener;
};

// Never destroyed: windows and classes may be touched from exit handlers.
State& GetState();

// Starts SDL's video (and events) once; false when no video driver works.
bool EnsureVideo();

// The live window behind a handle; null for anything else (the desktop too).
HWND__* Live(HWND window);
HWND__* FromSDLWindowID(Uint32 id);

// Client geometry, derived from the outer rectangle and the style.
POINT ClientOrigin(const HWND__& w);
void ClientSize(const HWND__& w, int* width, int* height);

// Where the client picture sits inside the SDL window, in window units
// (letterboxed); scale is window units per client pixel.
void ClientPlacement(const HWND__& w, double* x, double* y, double* scale);

// Window coordinates of the SDL window -> client coordinates.
POINT WindowToClient(const HWND__& w, int x, int y);

// Fetches SDL's events and turns them into messages.
void PumpEvents();

// Shows the SDL window; the first window shown activates the program.
void Show(HWND__& w);

// Applies style, rectangle, visibility and title to the SDL window.
void SyncWindow(HWND__& w);

// Posts WM_ACTIVATEAPP when the program's activation changes.
void SetActive(HWND__& w, bool active);

// Key code translation (SDL key -> Windows virtual key, 0 for none).
int VirtualKeyFromSDL(const SDL_Keysym& key);

std::string ToHostPath(const char* path);

// X11 side (x11_windows.cpp): whether SDL's video runs on X11, or would
// when it starts.
bool VideoIsX11();
// The window class as the X window's WM_CLASS,
// so that another copy can find it; nothing under other video drivers.
void SetX11ClassHint(HWND__& w);
// The window is on an X display where no window manager runs (none that
// keeps the common conventions); false under other video drivers.
bool X11WithoutManager(HWND__& w);
// What the window manager shows of the window now, read from the X server:
// where the client area is on the screen, the left and top edges of the
// frame the manager put around it, whether it keeps it full screen. False
// under other video drivers.
struct ManagerView
{
    int x = 0;
    int y = 0;
    int left = 0;
    int top = 0;
    bool fullscreen = false;
};
bool X11ManagerView(HWND__& w, ManagerView* view);
// The window whose frame or state the manager changed (its
// _NET_FRAME_EXTENTS or _NET_WM_STATE), or null for any other event.
HWND__* X11ManagerReport(const SDL_SysWMmsg& msg);
// Asks for the client area at x, y, with the frame the view shows around it.
void X11PlaceFrame(HWND__& w, int x, int y, const ManagerView& view);
// SW_* on another program's window; FALSE when it cannot be reached.
BOOL ShowForeignWindow(HWND__& w, int command);

} // namespace compat_win32
