// Internal to compat/d3d8: what the window system knows of a window and its
// GL surface: a screenshot as the display server shows it, where the server
// can give one (X11), and the surface's real size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace compat_d3d8 {

// The window's pixels, top row first, 0xFFRRGGBB; false when its video
// driver offers no screenshot.
bool CaptureWindow(SDL_Window* window, std::vector<uint32_t>* pixels, int* width, int* height);

// The size of the surface the current context draws into, when the context
// is EGL's; false otherwise (GLX, whose window surface follows the window).
// SDL's drawable size is what the window asks for: SDL's off-screen driver
// keeps the surface it made with the window at that first size.
bool CurrentSurfaceSize(int* width, int* height);

// Asks the current EGL window surface to keep its colour across a swap
// (EGL_SWAP_BEHAVIOR, where its configuration offers the choice); true when
// it says it does. False under GLX, which has no such request.
bool AskToPreserveSwaps();

} // namespace compat_d3d8
