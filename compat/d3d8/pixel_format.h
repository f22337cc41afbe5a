// Internal to compat/d3d8: the texture formats the stand-in stores, their
// sizes and how a 0xAARRGGBB colour packs into each.
#pragma once

#include <cstdint>

#include "compat/d3d8/d3d8.h"

namespace compat_d3d8 {

// Bytes per pixel of a texture or back-buffer format; 0 for formats that
// textures cannot have.
UINT BytesPerPixel(D3DFORMAT format);

// Bytes per row as stored: whole pixels, rounded up to 4 bytes.
UINT RowPitch(D3DFORMAT format, UINT width);

// The colour in the format's bit layout (low bytes for 16-bit formats).
uint32_t PackArgb(D3DFORMAT format, uint32_t argb);

// Writes one packed pixel at p (little-endian, BytesPerPixel bytes).
void StorePixel(uint8_t* p, D3DFORMAT format, uint32_t packed);

} // namespace compat_d3d8
