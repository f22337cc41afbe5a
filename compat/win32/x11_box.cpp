// MessageBoxA's box on an X display: a window of its own on a connection of
// its own. It takes the keyboard once it shows (without a window manager
// nobody else hands it over), and while it waits it also watches our own
// windows and the signals that end the game, so that neither a close
// request nor SIGTERM is left waiting behind it. Xlib's macros (None, Bool,
// Status) clash with other headers: this file is compiled on its own,
// outside the folder's single unit.
#include "compat/win32/x11_box.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compat/win32/state.h"

namespace compat_win32 {
namespace {

volatile sig_atomic_t caughtSignal = 0;
int wakeFd = -1;

void Wake(int signal)
{
    const int saved = errno;
    caughtSignal = signal;
    const char byte = 0;
    if (write(wakeFd, &byte, 1) < 0) {
        // The pipe is full: the box is woken already.
    }
    errno = saved;
}

// While the box waits, SIGINT and SIGTERM only wake it; once it is gone the
// signal takes the course it takes without a box: raised again under the
// handler found (with SDL's, a quit request). A signal found with its
// default course, as before the video starts, becomes the quit request
// itself instead of ending the process by the signal: the caller ends the
// game as it sees fit. A signal found ignored (a start in the background)
// stays ignored and leaves the box up.
class SignalsWakeTheBox
{
public:
    SignalsWakeTheBox()
    {
        if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        wakeFd = fds_[1];
        caughtSignal = 0;
        struct sigaction action = {};
        action.sa_handler = Wake;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kCount; ++i) {
            sigaction(kSignals[i], nullptr, &previous_[i]);
            watched_[i] = previous_[i].sa_handler != SIG_IGN;
            if (watched_[i])
                sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~SignalsWakeTheBox()
    {
        if (fds_[0] < 0)
            return;
        int defaultCourse = 0;
        for (size_t i = 0; i < kCount; ++i) {
            if (!watched_[i])
                continue;
            sigaction(kSignals[i], &previous_[i], nullptr);
            if (kSignals[i] == caughtSignal && (previous_[i].sa_flags & SA_SIGINFO) == 0 &&
                previous_[i].sa_handler == SIG_DFL)
                defaultCourse = caughtSignal;
        }
        close(fds_[0]);
        close(fds_[1]);
        wakeFd = -1;
        if (defaultCourse != 0)
            GetState().quitPosted = true;
        else if (caughtSignal != 0)
            raise(caughtSignal);
    }
    SignalsWakeTheBox(const SignalsWakeTheBox&) = delete;
    SignalsWakeTheBox& operator=(const SignalsWakeTheBox&) = delete;

    int Fd() const { return fds_[0]; }
    bool Caught() const { return caughtSignal != 0; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
    int fds_[2];
    struct sigaction previous_[kCount] = {};
    bool watched_[kCount] = {};
};

// The connection SDL's windows are on, for waiting on it; -1 when none.
int OurWindowsConnection()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return -1;
    for (const auto& w : GetState().windows) {
        if (w->sdl == nullptr)
            continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(w->sdl, &info) && info.subsystem == SDL_SYSWM_X11)
            return ConnectionNumber(info.info.x11.display);
    }
    return -1;
}

// A close request of one of our windows, or a quit, waits in SDL's queue;
// it stays there for the game to read.
bool OurWindowsAskToEnd()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        return true;
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (count <= 0)
        return false;
    std::vector<SDL_Event> events(static_cast<size_t>(count));
    const int got = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    return std::any_of(events.begin(), events.begin() + std::max(got, 0), [](const SDL_Event& e) {
        return e.window.event == SDL_WINDOWEVENT_CLOSE && FromSDLWindowID(e.window.windowID) != nullptr;
    });
}

Display* trappedDisplay = nullptr;
int (*untrappedHandler)(Display*, XErrorEvent*) = nullptr;

// An error of the box's own connection (its window went before the focus
// reached it) is no reason to end; others go where they went.
int TrapBoxError(Display* display, XErrorEvent* error)
{
    if (display == trappedDisplay || untrappedHandler == nullptr)
        return 0;
    return untrappedHandler(display, error);
}

unsigned long Colour(Display* display, const char* spec, unsigned long otherwise)
{
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    XColor colour = {};
    if (XParseColor(display, map, spec, &colour) != 0 && XAllocColor(display, map, &colour) != 0)
        return colour.pixel;
    return otherwise;
}

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonPadding = 5;

class Box
{
public:
    Box(Display* display, const std::string& title, const std::string& text) : display_(display)
    {
        for (const char* name : {"-*-*-medium-r-normal--*-120-*-*-*-*-iso8859-1", "fixed"})
            if (font_ == nullptr)
                font_ = XLoadQueryFont(display_, name);
        if (font_ == nullptr)
            return;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        lineHeight_ = font_->ascent + font_->descent;
        int textWidth = 0;
        for (const std::string& line : lines_)
            textWidth = std::max(textWidth, XTextWidth(font_, line.data(), int(line.size())));
        const int buttonHeight = lineHeight_ + 2 * kButtonPadding;
        const int width = std::max(textWidth, kButtonWidth) + 2 * kMargin;
        const int height = int(lines_.size()) * lineHeight_ + buttonHeight + 3 * kMargin;
        button_ = {short((width - kButtonWidth) / 2), short(height - kMargin - buttonHeight),
                   (unsigned short)kButtonWidth, (unsigned short)buttonHeight};

        const int screen = DefaultScreen(display_);
        face_ = Colour(display_, "rgb:d4/d0/c8", WhitePixel(display_, screen));
        shadow_ = Colour(display_, "rgb:80/80/80", BlackPixel(display_, screen));
        ink_ = BlackPixel(display_, screen);
        light_ = WhitePixel(display_, screen);
        // Centred across the screen, a third of the way down.
        const int x = std::max(0, (DisplayWidth(display_, screen) - width) / 2);
        const int y = std::max(0, (DisplayHeight(display_, screen) - height) / 3);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height),
                                      0, ink_, face_);
        XSelectInput(display_, window_,
                     ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         StructureNotifyMask);
        XStoreName(display_, window_, title.c_str());
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
        const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &deleteWindow_, 1);
        // Where it was put, of a size that does not change.
        XSizeHints* size = XAllocSizeHints();
        if (size != nullptr) {
            size->flags = USPosition | PPosition | PMinSize | PMaxSize;
            size->x = x;
            size->y = y;
            size->min_width = size->max_width = width;
            size->min_height = size->max_height = height;
            XSetWMNormalHints(display_, window_, size);
            XFree(size);
        }
        XWMHints* hints = XAllocWMHints();
        if (hints != nullptr) {
            hints->flags = InputHint | StateHint;
            hints->input = True;
            hints->initial_state = NormalState;
            XSetWMHints(display_, window_, hints);
            XFree(hints);
        }
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSetFont(display_, gc_, font_->fid);
        XMapRaised(display_, window_);
        XFlush(display_);
    }
    ~Box()
    {
        if (gc_ != nullptr)
            XFreeGC(display_, gc_);
        if (window_ != 0)
            XDestroyWindow(display_, window_);
        if (font_ != nullptr)
            XFreeFont(display_, font_);
        XSync(display_, False);
    }
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    bool Shown() const { return window_ != 0; }

    // True once the event answers the box.
    bool Handle(const XEvent& e)
    {
        if (e.xany.window != window_)
            return false;
        switch (e.type) {
        case Expose:
            if (e.xexpose.count == 0)
                Draw();
            if (!focused_)
                TakeFocus();
            return false;
        case KeyPress:
            pressedKey_ = XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0);
            return false;
        case KeyRelease: {
            // Only a key pressed in the box: one held down when it appeared
            // does not answer it unseen.
            const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0);
            const bool pressedHere = key == pressedKey_;
            pressedKey_ = NoSymbol;
            return pressedHere && (key == XK_Return || key == XK_KP_Enter || key == XK_Escape);
        }
        case ButtonPress:
            if (e.xbutton.button == Button1 && OnButton(e.xbutton.x, e.xbutton.y)) {
                buttonDown_ = true;
                Draw();
            }
            return false;
        case ButtonRelease:
            if (e.xbutton.button != Button1 || !buttonDown_)
                return false;
            buttonDown_ = false;
            Draw();
            return OnButton(e.xbutton.x, e.xbutton.y);
        case ClientMessage:
            return e.xclient.format == 32 && Atom(e.xclient.data.l[0]) == deleteWindow_;
        default:
            return false;
        }
    }

private:
    bool OnButton(int x, int y) const
    {
        return x >= button_.x && x < button_.x + button_.width && y >= button_.y && y < button_.y + button_.height;
    }

    void TakeFocus()
    {
        focused_ = true;
        trappedDisplay = display_;
        untrappedHandler = XSetErrorHandler(TrapBoxError);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
        XSetErrorHandler(untrappedHandler);
        trappedDisplay = nullptr;
    }

    void Draw()
    {
        XSetForeground(display_, gc_, ink_);
        for (size_t i = 0; i < lines_.size(); ++i)
            XDrawString(display_, window_, gc_, kMargin, kMargin + font_->ascent + int(i) * lineHeight_,
                        lines_[i].data(), int(lines_[i].size()));
        const int x0 = button_.x;
        const int y0 = button_.y;
        const int x1 = button_.x + button_.width - 1;
        const int y1 = button_.y + button_.height - 1;
        XSetForeground(display_, gc_, face_);
        XFillRectangle(display_, window_, gc_, x0, y0, button_.width, button_.height);
        // Raised, or sunk while held; the dark frame marks the default.
        XSetForeground(display_, gc_, buttonDown_ ? shadow_ : light_);
        XDrawLine(display_, window_, gc_, x0 + 1, y0 + 1, x1 - 1, y0 + 1);
        XDrawLine(display_, window_, gc_, x0 + 1, y0 + 1, x0 + 1, y1 - 1);
        XSetForeground(display_, gc_, buttonDown_ ? light_ : shadow_);
        XDrawLine(display_, window_, gc_, x1 - 1, y0 + 1, x1 - 1, y1 - 1);
        XDrawLine(display_, window_, gc_, x0 + 1, y1 - 1, x1 - 1, y1 - 1);
        XSetForeground(display_, gc_, ink_);
        XDrawRectangle(display_, window_, gc_, x0, y0, unsigned(button_.width - 1), unsigned(button_.height - 1));
        static const char kOk[] = "OK";
        const int okWidth = XTextWidth(font_, kOk, 2);
        const int shift = buttonDown_ ? 1 : 0;
        XDrawString(display_, window_, gc_, x0 + (button_.width - okWidth) / 2 + shift,
                    y0 + kButtonPadding + font_->ascent + shift, kOk, 2);
        XFlush(display_);
    }

    Display* display_;
    XFontStruct* font_ = nullptr;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    Atom deleteWindow_ = 0;
    std::vector<std::string> lines_;
    int lineHeight_ = 0;
    XRectangle button_ = {};
    unsigned long face_ = 0;
    unsigned long shadow_ = 0;
    unsigned long light_ = 0;
    unsigned long ink_ = 0;
    bool focused_ = false;
    bool buttonDown_ = false;
    KeySym pressedKey_ = NoSymbol;
};

} // namespace

bool ShowX11Box(const std::string& title, const std::string& text)
{
    if (!VideoIsX11())
        return false;
    // Made first, so that a signal caught is raised again only after the
    // box is gone.
    SignalsWakeTheBox signals;
    // Xlib's thread support must come before any connection, and this one
    // may come before SDL's.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool shown = false;
    {
        Box box(display, title, text);
        shown = box.Shown();
        const int ours = OurWindowsConnection();
        bool answered = !shown;
        while (!answered && !signals.Caught() && !OurWindowsAskToEnd()) {
            while (!answered && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                answered = box.Handle(e);
            }
            if (answered || signals.Caught())
                break;
            pollfd waits[3] = {{ConnectionNumber(display), POLLIN, 0}, {signals.Fd(), POLLIN, 0}, {ours, POLLIN, 0}};
            poll(waits, ours >= 0 ? 3 : 2, -1);
        }
    }
    XCloseDisplay(display);
    return shown;
}

} // namespace compat_win32
