// Finds a top-level window of a display by its title, as a person finds a
// window on the screen. Include after GoogleTest: Xlib's macros (None, Bool)
// would break its headers.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace test_support {

// Windows come and go while a test looks through them: an error about one
// that went is no failure of the test (Xlib's own handler ends the process).
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The first top-level window of the display with this title, or 0.
inline Window WindowTitled(Display* display, const std::string& title)
{
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    const Window found = [&]() -> Window {
        Window top = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &top, &parent, &children, &count) == 0)
            return 0;
        Window titled = 0;
        for (unsigned i = 0; i < count && titled == 0; ++i) {
            // The title may be UTF-8 text, which XFetchName does not read.
            XTextProperty name = {};
            if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
                if (std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title)
                    titled = children[i];
                XFree(name.value);
            }
        }
        if (children != nullptr)
            XFree(children);
        return titled;
    }();
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace test_support
