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

// Whether the file of that kind goes on to its end: a PNG to its IEND chunk,
// a JPEG through its scans to the end-of-image marker. The decoder draws a
// cut JPEG's missing rows grey with no more than a warning, so a file that
// stops early is told apart here. Bytes after the end are allowed.
bool ReachesItsEnd(const uint8_t* data, size_t size, const ImageHeader& header);

} // namespace compat_d3d8
