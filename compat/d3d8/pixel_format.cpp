/*
 * Gives each stored texture format its pixel size and its row pitch, and turns a 0xAARRGGBB colour
 * into that format's bits, which StorePixel writes as that many little-endian bytes. Formats
 * outside the list get 0 bytes, so StorePixel writes nothing for them.
 */
#include "compat/d3d8/pixel_format.h"

#include <cstring>

namespace compat_d3d8 {

UINT BytesPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

UINT RowPitch(D3DFORMAT format, UINT width)
{
    // Rounds up to a multiple of 4: width 3 in R5G6B5 is 6 bytes, stored as 8.
    return (width * BytesPerPixel(format) + 3u) & ~3u;
}

uint32_t PackArgb(D3DFORMAT format, uint32_t argb)
{
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return argb;
    case D3DFMT_R5G6B5:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case D3DFMT_X1R5G5B5:
        return 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case D3DFMT_A1R5G5B5:
        return ((a >= 128 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case D3DFMT_A4R4G4B4:
        return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case D3DFMT_L8:
        // The weights sum to 256, so white (255, 255, 255) gives 255 * 256 >> 8 = 255.
        return (r * 77 + g * 150 + b * 29) >> 8;
    default:
        return 0;
    }
}

void StorePixel(uint8_t* p, D3DFORMAT format, uint32_t packed)
{
    const uint8_t bytes[4] = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    std::memcpy(p, bytes, BytesPerPixel(format));
}

} // namespace compat_d3d8
