// Internal to compat/d3d8: a picture file's kind and size from its first
// bytes, read without decoding anything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compat_d3d8 {

struct ImageHeader
{
    enum Kind { None, Png, Jpeg } kind = None;
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;   // the kind of PNG that carries transparency
};

// False for data that is neither a PNG nor a JPEG with a frame header, or
// whose header is cut short.
bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* header);

} // namespace compat_d3d8
