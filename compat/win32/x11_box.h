// Internal to compat/win32: MessageBoxA's box drawn on the X display itself.
// SDL's own box neither takes the keyboard where no window manager hands it
// over nor hears a signal while it waits.
#pragma once

#include <string>

namespace compat_win32 {

// Shows the text (lines already broken) under the title with an OK button,
// and waits until it is answered: OK, Return, Escape or the box's close
// button. A close request of one of our windows, and SIGINT or SIGTERM, end
// the box too; they then take their usual course (WM_CLOSE, WM_QUIT), and a
// signal whose course is the default one (before the video starts) becomes
// WM_QUIT rather than ending the process; an ignored one stays ignored.
// False, with nothing shown, where SDL's video does not run on X11, the
// display cannot be had or no font loads (the caller then shows SDL's box).
bool ShowX11Box(const std::string& title, const std::string& text);

} // namespace compat_win32
