// For the other stand-ins only (compat/d3d8): the SDL side of a window.
// Engine code never includes this header.
#pragma once

#include <SDL.h>

#include "compat/win32/windows.h"

// The SDL window behind a window handle (created with SDL_WINDOW_OPENGL);
// null for an unknown handle or the desktop window.
SDL_Window* compat_win32_SDLWindow(HWND window);

// Where the client area's picture goes inside the window's drawable, in
// drawable pixels (origin bottom-left, as glViewport takes it): the client
// size scaled to fit and centred, so full screen letterboxes an 800 by 600
// picture. Returns FALSE for an unknown handle.
BOOL compat_win32_ClientViewport(HWND window, int* x, int* y, int* width, int* height);

// The client size that the drawable is scaled from (the client rectangle's
// size; at least 1 by 1).
BOOL compat_win32_ClientSize(HWND window, int* width, int* height);
