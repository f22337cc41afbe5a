// The system cursor: a position in screen coordinates kept from SDL's mouse
// events (mapped into the client area's own pixels) and a display count.
#include <SDL.h>

#include <cmath>

#include "compat/win32/state.h"
#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"

using namespace compat_win32;

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    PumpEvents();
    *point = GetState().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    State& s = GetState();
    PumpEvents();  // motion already waiting must not overwrite the new position
    s.cursor = {x, y};
    for (auto& w : s.windows) {
        if (!(w->style & WS_VISIBLE) || w->sdl == nullptr)
            continue;
        POINT origin = ClientOrigin(*w);
        int cw = 0;
        int ch = 0;
        ClientSize(*w, &cw, &ch);
        int cx = x - origin.x;
        int cy = y - origin.y;
        if (cx < 0 || cy < 0 || cx >= cw || cy >= ch)
            continue;
        double ox = 0;
        double oy = 0;
        double scale = 1;
        ClientPlacement(*w, &ox, &oy, &scale);
        // The middle of the client pixel, so mapping back gives the same pixel.
        int wx = int(std::floor(ox + (cx + 0.5) * scale));
        int wy = int(std::floor(oy + (cy + 0.5) * scale));
        if (SDL_GetMouseFocus() == w->sdl)
            SDL_WarpMouseInWindow(w->sdl, wx, wy);
        break;
    }
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    HWND__* w = Live(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    POINT origin = ClientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    HWND__* w = Live(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    POINT origin = ClientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point)
{
    if (rect == nullptr)
        return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

int WINAPI ShowCursor(BOOL show)
{
    State& s = GetState();
    s.cursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.cursorCount;
}

int compat_win32_TestCursorCount() { return GetState().cursorCount; }
