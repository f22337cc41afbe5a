// A colour as Direct3D's vertices carry it: 0xAARRGGBB, each channel
// clamped to 0..1, times 255 and truncated.
#pragma once

#include <cstdint>

#include "oru/math/color.h"

namespace render {

inline uint32_t VertexChannel(float value)
{
    // Written so that NaN lands on 0 as well.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint32_t(value * 255.0f);
}

inline uint32_t VertexColor(const math::Color& color)
{
    return VertexChannel(color.a) << 24 | VertexChannel(color.r) << 16 | VertexChannel(color.g) << 8
           | VertexChannel(color.b);
}

} // namespace render
