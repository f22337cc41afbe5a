// Internal to compat/d3d8: a screenshot of a window as the display server
// shows it, where the server can give one (X11).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace compat_d3d8 {

// The window's pixels, top row first, 0xFFRRGGBB; false when its video
// driver offers no screenshot.
bool CaptureWindow(SDL_Window* window, std::vector<uint32_t>* pixels, int* width, int* height);

} // namespace compat_d3d8
