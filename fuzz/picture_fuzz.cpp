// Pictures: the header reader and decoding into a texture of a real device
// (SDL's offscreen driver, Mesa). Properties: a picture the header reader
// takes decodes to exactly the header's size or not at all, and every JPEG
// pixel is opaque.
#include <cstdlib>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/d3dx8.h"
#include "compat/d3d8/image_header.h"
#include "compat/win32/windows.h"
#include "fuzz/fuzz_support.h"

namespace {

// Hands every message to the default window procedure; a window class needs some procedure to be
// registered.
LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// One small device for the whole run.
IDirect3DDevice8* Device()
{
    // Built on the first call only and kept for the whole run, so every input decodes on the same
    // device.
    static IDirect3DDevice8* device = [] {
        // An overwrite flag of zero leaves any value already in the environment in place.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
        // The class starts zeroed; only its size, procedure and name are set.
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "picture fuzz";
        RegisterClassExA(&wc);
        // A 64 by 64 popup window, the same size as the back buffer below.
        HWND window = CreateWindowExA(0, "picture fuzz", "picture fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                      nullptr, nullptr);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        // The back buffer only hosts the device; textures are made separately in system memory, so
        // its small size limits no picture.
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        IDirect3DDevice8* made = nullptr;
        // Any failure here aborts the whole run, because no input can be decoded without the
        // device.
        if (d3d == nullptr || window == nullptr ||
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &made) != D3D_OK) {
            std::fprintf(stderr, "picture fuzz: no device\n");
            std::abort();
        }
        return made;
    }();
    return device;
}

} // namespace

// The header reader and the D3DX info call must agree, then small pictures are decoded and checked
// against the header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    compat_d3d8::ImageHeader header;
    const bool known = compat_d3d8::ReadImageHeader(data, size, &header);
    D3DXIMAGE_INFO info{};
    // Both readers must accept or both refuse, so each acceptance is compared with the other's.
    FUZZ_CHECK((D3DXGetImageInfoFromFileInMemory(data, UINT(size), &info) == D3D_OK) == known);
    // Pictures larger than the game's pages are refused before decoding;
    // the fuzzer need not spend its time on huge ones.
    if (!known || std::uint64_t(header.width) * header.height > 512 * 512)
        return 0;
    // Only accepted pictures of at most 512 by 512 pixels get here; 600 by 500 is 300000 pixels,
    // over the 262144 limit, and stops above.
    IDirect3DTexture8* texture = nullptr;
    // Default sizes keep the picture's own size, one level, no filter and no scaling; a failed
    // decode is allowed and simply ends the input.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(Device(), data, UINT(size), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                   D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                   D3DX_DEFAULT, 0, &info, nullptr, &texture)))
        return 0;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    // Level 0 must have exactly the size the header reported.
    FUZZ_CHECK(texture->GetLevelDesc(0, &desc) == D3D_OK);
    FUZZ_CHECK(desc.Width == header.width && desc.Height == header.height);
    // A read-only lock of the whole level, for the alpha check.
    FUZZ_CHECK(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK);
    // JPEG carries no alpha, so every decoded pixel must come out fully opaque.
    if (header.kind == compat_d3d8::ImageHeader::Jpeg) {
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows step by the locked pitch, which can be wider than four bytes times the width.
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch;
            // In A8R8G8B8 each pixel is stored as blue, green, red, alpha, so byte 3 is alpha.
            for (UINT x = 0; x < desc.Width; ++x)
                FUZZ_CHECK(row[4 * x + 3] == 0xFF);
        }
    }
    // Unlocked before release, and released on every path that gets past the decode.
    texture->UnlockRect(0);
    texture->Release();
    return 0;
}

// Besides the two whole pictures, the first four bytes of a PNG signature alone give a file cut
// short.
std::vector<std::string> FuzzSeeds()
{
    // A 2 by 2 RGBA PNG and a 1 by 1 JFIF JPEG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00,
        0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b,
        0x18, 0x80, 0x34, 0x0b, 0x43, 0xc3, 0x7f, 0x00, 0x3f, 0xd2, 0x06, 0xfb, 0x7c, 0x4b, 0x53, 0x2d, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    static const unsigned char jpeg[] = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07,
        0x07, 0x09, 0x09, 0x08, 0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12, 0x13, 0x0f, 0x14,
        0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a, 0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20, 0x22, 0x2c, 0x23, 0x1c,
        0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1f, 0x27, 0x39, 0x3d, 0x38, 0x32, 0x3c,
        0x2e, 0x33, 0x34, 0x32, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x11, 0x00,
        0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01,
        0x01, 0x00, 0x00, 0x3f, 0x00, 0x2a, 0x9f, 0xff, 0xd9};
    // Lengths come from sizeof, not from a terminator, so the zero bytes inside both arrays are
    // kept.
    return {std::string(reinterpret_cast<const char*>(png), sizeof png),
            std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg), fuzz::Raw("\x89PNG")};
}
