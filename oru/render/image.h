// A decoded picture: 0xAARRGGBB pixels row by row from the top. Pictures
// decoded from files carry a transparent border of one pixel on every side,
// which the width and height include, so that texture pages never blend a
// picture's edge with its neighbour's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"

namespace render {

// The colour as 0xAARRGGBB, each channel clamped to 0..1, then times 255
// and truncated.
uint32_t PackColor(float r, float g, float b, float a);

class Image
{
public:
    // No pixels, not valid.
    Image() = default;
    // A valid picture of this size, every pixel 0 (transparent black).
    Image(unsigned width, unsigned height);

    // Decodes a PNG or JPEG file and adds the border; on any failure the
    // picture is left empty and not valid (the reason goes to standard
    // error). Pictures wider or taller than RenderD3D8::kLargestPicture are
    // refused from their header, before decoding.
    void Load(const core::ptr<io::IStream>& stream);
    // The same from the file's bytes; the name is for the log.
    void Load(const std::string& file, const std::string& name);

    // The byte test: a PNG signature, or the JFIF marker of a JPEG (other
    // JPEG variants are refused).
    static bool LooksLikePicture(const std::string& file);

    void Fill(float r, float g, float b, float a);
    // Copies the w by h block at (sx, sy) of the source to (dx, dy) here,
    // clipped to both pictures.
    void CopyFrom(const Image& source, int dx, int dy, int sx, int sy, unsigned w, unsigned h);

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    bool valid = false;
};

} // namespace render
