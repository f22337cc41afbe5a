// Other programs' windows on the X display: FindWindowA looks through the
// display's top-level windows by WM_CLASS, and takes only those of another
// copy of this program run by the same user; ShowWindowAsync iconifies,
// restores and raises them, and never maps one that was not shown. Our own windows carry their window class as
// WM_CLASS, so a second copy of the game finds the first. Xlib's macros
// (None, Bool, Status) clash with other headers: this file is compiled on
// its own, outside the folder's single unit.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compat/win32/state.h"
#include "compat/win32/windows.h"

namespace compat_win32 {
namespace {

// The X display our own windows are on, or null under another driver.
Display* OwnDisplay(HWND__& w, ::Window* window)
{
    if (w.sdl == nullptr)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w.sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    *window = info.info.x11.window;
    return info.info.x11.display;
}

// A connection of our own for looking at other programs' windows; opened
// once and kept, null when the display cannot be reached.
Display* LookupDisplay()
{
    static Display* display = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // SDL's X11 driver turns on Xlib's thread support when it starts,
        // which must come before any connection is opened: this one may
        // come first.
        XInitThreads();
        display = XOpenDisplay(nullptr);
    }
    return display;
}

bool HasClass(Display* display, ::Window window, const std::string& className)
{
    XClassHint hint = {};
    if (XGetClassHint(display, window, &hint) == 0)
        return false;
    bool match = hint.res_class != nullptr && className == hint.res_class;
    if (hint.res_name != nullptr)
        XFree(hint.res_name);
    if (hint.res_class != nullptr)
        XFree(hint.res_class);
    return match;
}

bool HasTitle(Display* display, ::Window window, const char* title)
{
    if (title == nullptr)
        return true;
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return title[0] == '\0';
    bool match = std::strcmp(name, title) == 0;
    XFree(name);
    return match;
}

std::vector<::Window> Children(Display* display, ::Window parent)
{
    ::Window root = 0;
    ::Window up = 0;
    ::Window* list = nullptr;
    unsigned count = 0;
    std::vector<::Window> out;
    if (XQueryTree(display, parent, &root, &up, &list, &count) != 0 && list != nullptr) {
        out.assign(list, list + count);
        XFree(list);
    }
    return out;
}

// The client windows: the root's children and, for frames a manager put
// around clients, their children; then those of the window manager's list
// not among them. The list alone is not trusted: a manager that has gone
// leaves its last list behind, which would hide every window made since.
std::vector<::Window> TopLevelWindows(Display* display)
{
    ::Window root = DefaultRootWindow(display);
    std::vector<::Window> out;
    for (::Window child : Children(display, root)) {
        out.push_back(child);
        for (::Window inner : Children(display, child))
            out.push_back(inner);
    }
    Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            if (format == 32) {
                auto* ids = reinterpret_cast<unsigned long*>(data);
                for (unsigned long i = 0; i < count; ++i)
                    if (std::find(out.begin(), out.end(), ::Window(ids[i])) == out.end())
                        out.push_back(::Window(ids[i]));
            }
            XFree(data);
        }
    }
    return out;
}

// The one 32-bit value of the window's property of that type (a number, a
// window, a state), or false without one.
bool CardinalProperty(Display* display, ::Window window, const char* name, Atom kind, unsigned long* value)
{
    Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, window, property, 0, 1, False, kind, &type, &format, &count, &after,
                                    &data) == Success &&
                 data != nullptr && format == 32 && count == 1;
    if (found)
        *value = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr)
        XFree(data);
    return found;
}

// The path of the program a process runs (its /proc exe link), without the
// mark of a file since deleted or replaced; empty when it cannot be read.
std::string ProgramPath(const std::string& link)
{
    std::string path(4096, '\0');
    const ssize_t size = readlink(link.c_str(), path.data(), path.size());
    if (size <= 0 || size_t(size) >= path.size())
        return std::string();
    path.resize(size_t(size));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// Whether the window belongs to another process of this machine that runs
// this very program for this user: its _NET_WM_PID names a process whose
// executable is ours and whose owner we are. Any program may set any class
// on its windows; only this says that a window is another copy of ours.
bool IsAnotherCopy(Display* display, ::Window window)
{
    unsigned long pid = 0;
    if (!CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL, &pid) || pid == 0 ||
        pid == static_cast<unsigned long>(getpid()))
        return false;
    // A process number means something on this machine only.
    XTextProperty machine = {};
    if (XGetWMClientMachine(display, window, &machine) != 0 && machine.value != nullptr) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        const bool here = std::strcmp(reinterpret_cast<const char*>(machine.value), host) == 0;
        XFree(machine.value);
        if (!here)
            return false;
    }
    const std::string process = "/proc/" + std::to_string(pid);
    struct stat owner {};
    if (stat(process.c_str(), &owner) != 0 || owner.st_uid != getuid())
        return false;
    struct stat theirs {};
    struct stat ours {};
    if (stat((process + "/exe").c_str(), &theirs) == 0 && stat("/proc/self/exe", &ours) == 0 &&
        theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
        return true;
    // A rebuild replaces the program's file: a copy started before it runs
    // a file the system shows as deleted, at our path.
    const std::string theirPath = ProgramPath(process + "/exe");
    return !theirPath.empty() && theirPath == ProgramPath("/proc/self/exe");
}

// A window its program shows, or one a window manager iconified (unmapped,
// its WM_STATE iconic): one that may be brought back. A window its program
// never showed or withdrew stays as it is.
bool WasShown(Display* display, ::Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    if (attributes.map_state != IsUnmapped)
        return true;
    Atom wmState = XInternAtom(display, "WM_STATE", True);
    unsigned long state = 0;
    return wmState != 0 && CardinalProperty(display, window, "WM_STATE", wmState, &state) && state == IconicState;
}

// A window manager that follows the common conventions is running: the
// root names the window it keeps for that.
bool ManagerRunning(Display* display)
{
    unsigned long check = 0;
    return CardinalProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check);
}

// Whether any X error came while the callback ran (a window that went away).
int g_xErrors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++g_xErrors;
    return 0;
}

} // namespace

bool VideoIsX11()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "x11") == 0;
    }
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (wanted != nullptr && wanted[0] != '\0' && std::strcmp(wanted, "x11") != 0)
        return false;
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

void SetX11ClassHint(HWND__& w)
{
    ::Window window = 0;
    Display* display = OwnDisplay(w, &window);
    if (display == nullptr)
        return;
    XClassHint hint;
    std::string name = w.className;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, window, &hint);
    XFlush(display);
}

bool X11WithoutManager(HWND__& w)
{
    ::Window window = 0;
    Display* display = OwnDisplay(w, &window);
    return display != nullptr && !ManagerRunning(display);
}

bool X11ManagerView(HWND__& w, ManagerView* view)
{
    ::Window window = 0;
    Display* display = OwnDisplay(w, &window);
    if (display == nullptr)
        return false;
    *view = ManagerView();
    ::Window child = 0;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    view->x = x;
    view->y = y;
    // Read from the server, not from SDL's copy: the copy lags when the
    // manager changes the frame and moves the window in one go.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents != 0 &&
        XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 4) {
        const auto* edges = reinterpret_cast<const unsigned long*>(data);
        view->left = int(edges[0]);
        view->top = int(edges[2]);
    }
    if (data != nullptr)
        XFree(data);
    data = nullptr;
    Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (state != 0 && fullscreen != 0 &&
        XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            view->fullscreen = view->fullscreen || atoms[i] == fullscreen;
    }
    if (data != nullptr)
        XFree(data);
    return true;
}

HWND__* X11ManagerReport(const SDL_SysWMmsg& msg)
{
    if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != PropertyNotify)
        return nullptr;
    const XPropertyEvent& e = msg.msg.x11.event.xproperty;
    if (e.atom != XInternAtom(e.display, "_NET_FRAME_EXTENTS", True) &&
        e.atom != XInternAtom(e.display, "_NET_WM_STATE", True))
        return nullptr;
    for (auto& w : GetState().windows) {
        ::Window window = 0;
        if (OwnDisplay(*w, &window) == e.display && window == e.window)
            return w.get();
    }
    return nullptr;
}

void X11PlaceFrame(HWND__& w, int x, int y, const ManagerView& view)
{
    ::Window window = 0;
    Display* display = OwnDisplay(w, &window);
    if (display == nullptr)
        return;
    // The manager puts its frame's corner where a window is asked to be.
    XMoveWindow(display, window, x - view.left, y - view.top);
    XFlush(display);
}

BOOL ShowForeignWindow(HWND__& w, int command)
{
    Display* display = LookupDisplay();
    if (display == nullptr || w.xWindow == 0)
        return FALSE;
    g_xErrors = 0;
    auto previous = XSetErrorHandler(&CountError);
    ::Window window = w.xWindow;
    if (command != SW_HIDE && !WasShown(display, window)) {
        XSync(display, False);
        XSetErrorHandler(previous);
        return FALSE;
    }
    switch (command) {
    case SW_HIDE:
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        XIconifyWindow(display, window, DefaultScreen(display));
        break;
    default:
        // Mapping brings an iconified window back; the activation request
        // asks a window manager to raise and focus it as well.
        XMapRaised(display, window);
        if (ManagerRunning(display)) {
            XEvent e = {};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;  // a request on the user's behalf
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
        break;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return g_xErrors == 0 ? TRUE : FALSE;
}

} // namespace compat_win32

using namespace compat_win32;

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    if (className == nullptr)
        return nullptr;
    State& s = GetState();
    std::vector<::Window> own;
    for (auto& w : s.windows) {
        if (w->className == className && (windowName == nullptr || w->title == windowName))
            return w.get();
        ::Window window = 0;
        if (OwnDisplay(*w, &window) != nullptr)
            own.push_back(window);
    }
    if (!VideoIsX11())
        return nullptr;
    Display* display = LookupDisplay();
    if (display == nullptr)
        return nullptr;
    g_xErrors = 0;
    auto previous = XSetErrorHandler(&CountError);
    ::Window found = 0;
    for (::Window window : TopLevelWindows(display)) {
        bool ours = false;
        for (::Window mine : own)
            ours = ours || mine == window;
        if (!ours && HasClass(display, window, className) && HasTitle(display, window, windowName) &&
            IsAnotherCopy(display, window)) {
            found = window;
            break;
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (found == 0)
        return nullptr;
    for (auto& w : s.foreign)
        if (w->xWindow == found)
            return w.get();
    auto record = std::make_unique<HWND__>();
    record->className = className;
    record->xWindow = found;
    s.foreign.push_back(std::move(record));
    return s.foreign.back().get();
}
