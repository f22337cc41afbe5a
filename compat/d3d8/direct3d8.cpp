/*
 * Implements the Direct3D object over SDL's video: it reports one adapter, lists display modes,
 * answers format checks and creates devices. Direct3DCreate8 starts SDL's video subsystem and the
 * destructor quits it, so each live object holds one start of that subsystem. CreateDevice checks
 * and completes a copy of the present parameters (window, back-buffer format, multisampling, depth
 * format, size defaults) before handing them to Device8::Create, and writes them back to the
 * caller only when creation succeeds. Test switches can make creation or the desktop query fail,
 * replace the mode list or refuse depth formats.
 */
#include "compat/d3d8/direct3d8.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "compat/d3d8/device8.h"
#include "compat/d3d8/pixel_format.h"
#include "compat/d3d8/switches.h"
#include "compat/win32/sdl_bridge.h"

namespace compat_d3d8 {

namespace {

// Copies at most the array's size less one and always writes the terminator, so text of any length
// comes out cut short and null-ended.
void CopyText(char (&target)[MAX_DEVICE_IDENTIFIER_STRING], const std::string& text)
{
    const size_t n = std::min(text.size(), size_t(MAX_DEVICE_IDENTIFIER_STRING - 1));
    text.copy(target, n);
    target[n] = '\0';
}

// The only depth-stencil formats accepted: any other fails both depth checks and CreateDevice's
// automatic depth-stencil.
bool IsDepthFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
        return true;
    default:
        return false;
    }
}

// The display as the window layer sees it (which tests may resize), in the
// desktop's pixel depth.
bool RealDesktop(D3DDISPLAYMODE* mode)
{
    SDL_DisplayMode sdl;
    if (SDL_GetDesktopDisplayMode(0, &sdl) != 0)
        return false;
    // The size comes from the window layer's metrics; SDL's desktop size is used only when either
    // of them reports zero.
    mode->Width = UINT(GetSystemMetrics(SM_CXSCREEN));
    mode->Height = UINT(GetSystemMetrics(SM_CYSCREEN));
    if (mode->Width == 0 || mode->Height == 0) {
        mode->Width = UINT(sdl.w);
        mode->Height = UINT(sdl.h);
    }
    // A refresh rate SDL reports as zero or unknown is given as 60.
    mode->RefreshRate = sdl.refresh_rate > 0 ? UINT(sdl.refresh_rate) : 60;
    const int bits = SDL_BITSPERPIXEL(sdl.format);
    // Any depth other than 16 or 15 bits, 24 or 32 for instance, is reported as X8R8G8B8.
    mode->Format = bits == 16 ? D3DFMT_R5G6B5 : bits == 15 ? D3DFMT_X1R5G5B5 : D3DFMT_X8R8G8B8;
    return true;
}

// The test switches come first: one makes the query fail, another hands back its mode unchanged;
// only then is the real desktop read.
bool Desktop(D3DDISPLAYMODE* mode)
{
    const Switches& test = TestState();
    if (test.failDesktopMode)
        return false;
    if (test.desktopMode) {
        *mode = *test.desktopMode;
        return true;
    }
    return RealDesktop(mode);
}

} // namespace

Direct3D8::~Direct3D8()
{
    // Undoes the SDL_InitSubSystem made in Direct3DCreate8; SDL counts these, so video stays up
    // while other users remain.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ULONG Direct3D8::Release()
{
    // A count already at zero stays at zero and deletes nothing.
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Direct3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier)
{
    if (adapter != 0 || identifier == nullptr)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8{};
    const char* driver = SDL_GetCurrentVideoDriver();
    CopyText(identifier->Driver, std::string("SDL2 ") + (driver != nullptr ? driver : "video"));
    CopyText(identifier->Description, "Direct3D 8 on OpenGL 2.1");
    // The version is SDL's: major.minor in the high half, patch in the low.
    SDL_version v;
    SDL_GetVersion(&v);
    // A major of 2, minor of 3 and patch of 4 give HighPart 0x00020003 and LowPart 0x00040000; the
    // low word of LowPart stays zero.
    identifier->DriverVersion.HighPart = LONG((DWORD(v.major) << 16) | v.minor);
    identifier->DriverVersion.LowPart = DWORD(v.patch) << 16;
    return D3D_OK;
}

// A non-empty test list replaces everything. Otherwise the desktop size comes in both 32-bit
// formats whatever the desktop's depth, then 800 by 600 unless the desktop is already that size;
// if the desktop cannot be read, its mode stays zero and only 800 by 600 is listed.
std::vector<D3DDISPLAYMODE> Direct3D8::Modes()
{
    const Switches& test = TestState();
    if (!test.adapterModes.empty())
        return test.adapterModes;
    std::vector<D3DDISPLAYMODE> modes;
    D3DDISPLAYMODE desktop{};
    if (RealDesktop(&desktop)) {
        modes.push_back({desktop.Width, desktop.Height, desktop.RefreshRate, D3DFMT_X8R8G8B8});
        modes.push_back({desktop.Width, desktop.Height, desktop.RefreshRate, D3DFMT_A8R8G8B8});
    }
    if (desktop.Width != 800 || desktop.Height != 600) {
        modes.push_back({800, 600, 60, D3DFMT_X8R8G8B8});
        modes.push_back({800, 600, 60, D3DFMT_A8R8G8B8});
    }
    return modes;
}

UINT Direct3D8::GetAdapterModeCount(UINT adapter)
{
    // The list is built anew on each call, so this count matches EnumAdapterModes only while the
    // desktop and test switches stay the same.
    return adapter == 0 ? UINT(Modes().size()) : 0;
}

HRESULT Direct3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || displayMode == nullptr)
        return D3DERR_INVALIDCALL;
    const std::vector<D3DDISPLAYMODE> modes = Modes();
    if (mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || displayMode == nullptr)
        return D3DERR_INVALIDCALL;
    if (!Desktop(displayMode))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

bool Direct3D8::DepthFormatAccepted(D3DFORMAT format) const
{
    // A test switch can refuse a format that is otherwise a known depth format.
    return IsDepthFormat(format) && TestState().refusedDepthFormats.count(format) == 0;
}

HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    // Checks go in this order: depth-stencil usage needs a surface and an accepted depth format;
    // render targets take only the two 32-bit formats; textures and surfaces take any format with
    // a known pixel size; other resource types are never available. The adapter format is not
    // looked at.
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return resourceType == D3DRTYPE_SURFACE && DepthFormatAccepted(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET)
        return checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
        return BytesPerPixel(checkFormat) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, D3DFORMAT,
                                          D3DFORMAT depthStencilFormat)
{
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    // Only the depth format decides; the adapter and render-target formats are not looked at.
    return DepthFormatAccepted(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || parameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL || TestState().failCreateDevice)
        return D3DERR_NOTAVAILABLE;
    // Works on a copy, so a failing call leaves the caller's parameters as they were.
    D3DPRESENT_PARAMETERS p = *parameters;
    // The device window wins over the focus window, and it must be one the window layer maps to an
    // SDL window.
    HWND window = p.hDeviceWindow != nullptr ? p.hDeviceWindow : focusWindow;
    SDL_Window* sdl = compat_win32_SDLWindow(window);
    if (sdl == nullptr)
        return D3DERR_INVALIDCALL;
    // Only a windowed device may leave the format unknown: it takes the desktop's, or X8R8G8B8
    // when the desktop cannot be read; full screen with an unknown format fails in the switch
    // below.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed) {
        D3DDISPLAYMODE desktop{};
        p.BackBufferFormat = Desktop(&desktop) ? desktop.Format : D3DFMT_X8R8G8B8;
    }
    switch (p.BackBufferFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !DepthFormatAccepted(p.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    // Defaults are filled only after every check passed, and the window used is written in, so the
    // parameters returned name it.
    FillBackBufferDefaults(window, p);
    p.hDeviceWindow = window;
    Device8* created = nullptr;
    const HRESULT hr = Device8::Create(this, window, sdl, p, &created);
    if (FAILED(hr))
        return hr;
    *parameters = p;
    *device = created;
    return D3D_OK;
}

} // namespace compat_d3d8

IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion)
{
    // A wrong SDK version or a failed video start returns null before anything is allocated.
    if (sdkVersion != D3D_SDK_VERSION || compat_d3d8::TestState().failCreate)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return new compat_d3d8::Direct3D8();
}
