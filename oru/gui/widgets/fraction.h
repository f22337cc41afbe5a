// The bound value of a bar or a slider as the fraction to draw.
#pragma once

#include <cmath>

#include "oru/core/value.h"

namespace gui {

// Held between 0 and 1; NaN counts as 0.
inline float DrawnFraction(const Value& value)
{
    const float v = value.AsFloat();
    if (std::isnan(v) || v < 0)
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace gui
