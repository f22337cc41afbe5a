// The message queue. SDL's events become window messages when a message is
// looked for; mouse motion is kept as one waiting WM_MOUSEMOVE that is
// handed out only when nothing else waits, so motion never delays a click.
// Characters posted by TranslateMessage come before queued input, as posted
// messages do.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "compat/win32/mmsystem.h"
#include "compat/win32/state.h"
#include "compat/win32/windows.h"

namespace compat_win32 {
namespace {

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m = {};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    m.pt = GetState().cursor;
    return m;
}

void Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    GetState().queue.push_back(MakeMessage(window, message, wParam, lParam));
}

WPARAM ButtonFlags()
{
    const State& s = GetState();
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    if (s.keyDown[VK_SHIFT])
        flags |= MK_SHIFT;
    if (s.keyDown[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

// Records where the pointer is; answers its client coordinates.
POINT TrackPointer(HWND__& w, int x, int y)
{
    POINT client = WindowToClient(w, x, y);
    POINT origin = ClientOrigin(w);
    GetState().cursor = {client.x + origin.x, client.y + origin.y};
    return client;
}

// Windows-1252 for the code points it places in 0x80..0x9F.
int Cp1252High(uint32_t cp)
{
    static const uint16_t table[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (table[i] != 0 && table[i] == cp)
            return 0x80 + i;
    return -1;
}

// One 8-bit character for a code point, or -1 when it has none.
int ByteForCodePoint(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    return Cp1252High(cp);
}

void QueueText(HWND window, const char* utf8)
{
    // Ctrl combinations are made by TranslateMessage from the key itself.
    SDL_Keymod mod = SDL_GetModState();
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT))
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        } else if (cp >= 0x80) {
            ++p;  // a stray continuation byte
            continue;
        }
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        if (extra != 0)
            continue;
        int byte = ByteForCodePoint(cp);
        if (byte > 0)
            Queue(window, WM_CHAR, WPARAM(byte), 1);
    }
}

void QueueKey(HWND__& w, const SDL_KeyboardEvent& e)
{
    int vk = VirtualKeyFromSDL(e.keysym);
    if (vk == 0)
        return;
    bool down = e.type == SDL_KEYDOWN;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
    // F10, Alt itself and keys pressed with Alt (not AltGr) are system keys.
    bool system = vk == VK_F10 || (vk == VK_MENU && !ctrl) || (alt && !ctrl);
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (!down || e.repeat)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(DWORD(1) << 31);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Queue(&w, message, WPARAM(vk), lParam);
}

void QueueButton(HWND__& w, const SDL_MouseButtonEvent& e)
{
    UINT message = 0;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    POINT client = TrackPointer(w, e.x, e.y);
    State& s = GetState();
    s.moveWaiting = false;  // the click carries the newest position
    Queue(&w, message, ButtonFlags(), MAKELPARAM(client.x, client.y));
}

// A window manager that had not yet framed the window (a new window, or
// one coming back from full screen) puts its frame where the client area was
// asked to be, so the client area lands the frame's edges lower and to the
// right: it is asked again, with the frame the manager reports, as often as
// that happens. A busy manager answers late and in steps (still full screen,
// back where it was, its frame, then the place asked for): until it shows
// the client area at its place, the moves it reports are its own. Any other
// move is the user's: the outer rectangle follows the client area.
void Settle(HWND__& w, const ManagerView& view, bool x11)
{
    const POINT origin = ClientOrigin(w);
    const LONG dx = view.x - origin.x;
    const LONG dy = view.y - origin.y;
    if (dx == 0 && dy == 0) {
        w.placing = false;
        return;
    }
    if (view.fullscreen)
        return;
    if ((view.left != 0 || view.top != 0) && dx == view.left && dy == view.top) {
        if (x11)
            X11PlaceFrame(w, origin.x, origin.y, view);
        else
            SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
        return;
    }
    if (w.placing)
        return;
    w.rect = {w.rect.left + dx, w.rect.top + dy, w.rect.right + dx, w.rect.bottom + dy};
}

// SDL reports the window at x, y; on X11 the manager's view is read afresh,
// as SDL's report and its copy of the frame may lag behind.
void Moved(HWND__& w, int x, int y)
{
    ManagerView view;
    if (X11ManagerView(w, &view)) {
        Settle(w, view, true);
        return;
    }
    view.x = x;
    view.y = y;
    SDL_GetWindowBordersSize(w.sdl, &view.top, &view.left, nullptr, nullptr);
    Settle(w, view, false);
}

void QueueWindowEvent(HWND__& w, const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Queue(&w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetActive(w, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetActive(w, false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w.needsPaint = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Queue(&w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!w.fullscreen)
            Moved(w, e.data1, e.data2);
        break;
    default:
        break;
    }
}

HWND__* Target(Uint32 windowID)
{
    HWND__* w = FromSDLWindowID(windowID);
    if (w == nullptr && !GetState().windows.empty())
        w = GetState().windows.front().get();
    return w;
}

bool Matches(const MSG& m, HWND window, UINT min, UINT max)
{
    if (window != nullptr && m.hwnd != window)
        return false;
    if (min == 0 && max == 0)
        return true;
    return m.message >= min && m.message <= max;
}

void NoteKeyState(const MSG& m)
{
    State& s = GetState();
    BYTE vk = BYTE(m.wParam & 0xFF);
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)
        s.keyDown[vk] = 1;
    else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
        s.keyDown[vk] = 0;
}

} // namespace

void SetActive(HWND__& w, bool active)
{
    State& s = GetState();
    if (s.active == active)
        return;
    s.active = active;
    Queue(&w, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void PumpEvents()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    State& s = GetState();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            s.quitPosted = true;
            break;
        case SDL_WINDOWEVENT:
            if (HWND__* w = FromSDLWindowID(e.window.windowID))
                QueueWindowEvent(*w, e.window);
            break;
        case SDL_SYSWMEVENT:
            // The manager changed the frame or the state: no move follows
            // when the window was moved before.
            if (HWND__* w = e.syswm.msg != nullptr ? X11ManagerReport(*e.syswm.msg) : nullptr) {
                ManagerView view;
                if (!w->fullscreen && X11ManagerView(*w, &view))
                    Settle(*w, view, true);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (HWND__* w = Target(e.key.windowID))
                QueueKey(*w, e.key);
            break;
        case SDL_TEXTINPUT:
            if (HWND__* w = Target(e.text.windowID))
                QueueText(w, e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (HWND__* w = FromSDLWindowID(e.motion.windowID)) {
                POINT client = TrackPointer(*w, e.motion.x, e.motion.y);
                s.move = MakeMessage(w, WM_MOUSEMOVE, ButtonFlags(), MAKELPARAM(client.x, client.y));
                s.moveWaiting = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (HWND__* w = FromSDLWindowID(e.button.windowID))
                QueueButton(*w, e.button);
            break;
        default:
            break;
        }
    }
}

} // namespace compat_win32

using namespace compat_win32;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
        return FALSE;
    PumpEvents();
    State& s = GetState();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    auto it = std::find_if(s.queue.begin(), s.queue.end(),
                           [&](const MSG& m) { return Matches(m, window, filterMin, filterMax); });
    if (it != s.queue.end()) {
        *msg = *it;
        if (remove) {
            s.queue.erase(it);
            NoteKeyState(*msg);
        }
        return TRUE;
    }
    if (s.moveWaiting && Matches(s.move, window, filterMin, filterMax)) {
        *msg = s.move;
        if (remove)
            s.moveWaiting = false;
        return TRUE;
    }
    if (s.quitPosted && window == nullptr && Matches(MakeMessage(nullptr, WM_QUIT, 0, 0), nullptr, filterMin, filterMax)) {
        *msg = MakeMessage(nullptr, WM_QUIT, WPARAM(s.quitCode), 0);
        if (remove)
            s.quitPosted = false;
        return TRUE;
    }
    for (auto& w : s.windows) {
        if (w->needsPaint && Matches(MakeMessage(w.get(), WM_PAINT, 0, 0), window, filterMin, filterMax)) {
            // WM_PAINT stays until the window is validated.
            *msg = MakeMessage(w.get(), WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || msg->message != WM_KEYDOWN)
        return FALSE;
    const State& s = GetState();
    bool ctrl = s.keyDown[VK_CONTROL] != 0;
    bool alt = s.keyDown[VK_MENU] != 0;
    int vk = int(msg->wParam);
    int ch = -1;
    if (vk == VK_BACK)
        ch = ctrl ? 127 : 8;
    else if (vk == VK_TAB && !ctrl)
        ch = 9;
    else if (vk == VK_RETURN)
        ch = ctrl ? 10 : 13;
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (ctrl && !alt && vk >= 'A' && vk <= 'Z')
        ch = vk - 'A' + 1;
    else if (ctrl && !alt && vk == VK_SPACE)
        ch = ' ';
    if (ch < 0)
        return FALSE;
    GetState().queue.push_front(MakeMessage(msg->hwnd, WM_CHAR, WPARAM(ch), msg->lParam & 0xFFFFFF));
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    HWND__* w = Live(msg->hwnd);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    return w->proc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && Live(window) == nullptr)
        return FALSE;
    Queue(window, message, wParam, lParam);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND__* w = Live(window);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    return w->proc(w, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        w->needsPaint = false;
        return 0;
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        slot = icon;
        HICON shown = w->bigIcon != nullptr ? w->bigIcon : w->smallIcon;
        if (shown != nullptr && shown->surface != nullptr)
            SDL_SetWindowIcon(w->sdl, shown->surface);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_POWERBROADCAST:
        return TRUE;
    default:
        return 0;
    }
}

void WINAPI PostQuitMessage(int exitCode)
{
    State& s = GetState();
    s.quitPosted = true;
    s.quitCode = exitCode;
}

BOOL WINAPI ValidateRect(HWND window, const RECT*)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    w->needsPaint = false;
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL)
{
    HWND__* w = Live(window);
    if (w == nullptr)
        return FALSE;
    w->needsPaint = true;
    return TRUE;
}

HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT load)
{
    if (name == nullptr || (type != IMAGE_ICON && type != IMAGE_CURSOR) || !(load & LR_LOADFROMFILE))
        return nullptr;
    SDL_Surface* surface = IMG_Load(ToHostPath(name).c_str());
    if (surface == nullptr)
        return nullptr;
    auto icon = std::make_unique<HICON__>();
    icon->surface = surface;
    HICON handle = icon.get();
    GetState().icons.push_back(std::move(icon));
    return handle;
}

BOOL WINAPI DestroyIcon(HICON icon)
{
    State& s = GetState();
    auto it = std::find_if(s.icons.begin(), s.icons.end(), [&](auto& p) { return p.get() == icon; });
    if (it == s.icons.end())
        return FALSE;
    for (auto& w : s.windows) {
        if (w->bigIcon == icon)
            w->bigIcon = nullptr;
        if (w->smallIcon == icon)
            w->smallIcon = nullptr;
    }
    SDL_FreeSurface(icon->surface);
    s.icons.erase(it);
    return TRUE;
}
