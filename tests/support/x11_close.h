// What a window manager sends when the user clicks a window's close button.
// Include after GoogleTest: Xlib's macros (None, Bool) would break its headers.
#pragma once

#include <X11/Xlib.h>

namespace test_support {

inline void SendCloseRequest(Display* display, Window window)
{
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

} // namespace test_support
