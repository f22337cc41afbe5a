// Kept apart: the X11 headers define names (None, Bool, Status) that the
// Win32 and Direct3D headers must not meet.
#include "compat/d3d8/window_capture.h"

#include <EGL/egl.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace compat_d3d8 {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A channel of an X pixel scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    // A mask of zero means the visual has no such channel, so it reads as 0 and the loop below is
    // never reached.
    if (mask == 0)
        return 0;
    int shift = 0;
    // Finds the lowest set bit of the mask. For a 5-bit red mask 0xF800, shift is 11 and max is
    // 31.
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    // Scales the channel to 0..255 with integer division. With max 31, a raw value of 16 gives
    // 16*255/31 = 131, and 31 gives 255.
    return uint32_t(((pixel & mask) >> shift) * 255 / max);
}
#endif

} // namespace

bool CaptureWindow(SDL_Window* window, std::vector<uint32_t>* pixels, int* width, int* height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version field is filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    ::Window x11Window = info.info.x11.window;
    // Everything drawn and swapped so far reaches the server first.
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, x11Window, &attributes) == 0 || attributes.width <= 0
        || attributes.height <= 0)
        return false;
    // ZPixmap gives packed pixels that XGetPixel can read one by one, decoded with the image's own
    // masks.
    XImage* image =
        XGetImage(display, x11Window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    // The buffer is row-major, with each pixel at y*width + x.
    pixels->resize(size_t(attributes.width) * attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            // Alpha is always set to 0xFF; only the three masked channels come from the server.
            const unsigned long p = XGetPixel(image, x, y);
            (*pixels)[size_t(y) * attributes.width + x] = 0xFF000000u | Channel(p, image->red_mask) << 16
                                                          | Channel(p, image->green_mask) << 8
                                                          | Channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return true;
#else
    (void)window;
    (void)pixels;
    (void)width;
    (void)height;
    return false;
#endif
}

bool CurrentSurfaceSize(int* width, int* height)
{
    // Under GLX no EGL context is current, so these calls return the EGL_NO_* values and the
    // function returns false.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint w = 0, h = 0;
    if (eglQuerySurface(display, surface, EGL_WIDTH, &w) != EGL_TRUE
        || eglQuerySurface(display, surface, EGL_HEIGHT, &h) != EGL_TRUE)
        return false;
    *width = w;
    *height = h;
    return true;
}

bool AskToPreserveSwaps()
{
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint behaviour = 0;
    // A surface that already preserves its colour is reported as such without changing anything.
    if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE
        && behaviour == EGL_BUFFER_PRESERVED)
        return true;
    EGLint id = 0;
    if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &id) != EGL_TRUE)
        return false;
    // Looks up the surface's own configuration by its ID, to check that its surface types include
    // the preserved bit; setting the attribute without that bit would fail.
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLint types = 0;
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count != 1
        || eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types) != EGL_TRUE
        || (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0)
        return false;
    // The setting is queried again after it is set, so true means the surface reports that it
    // keeps its colour.
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE
           && eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE
           && behaviour == EGL_BUFFER_PRESERVED;
}

} // namespace compat_d3d8
