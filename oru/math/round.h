// Rounding to whole pixels for vertex positions and tile corners.
#pragma once

#include <cmath>

namespace math {

// The nearest whole number; halves go down (2.5 gives 2, -2.5 gives -3).
inline float Round(float x)
{
    const float whole = std::floor(x);
    return x - whole > 0.5f ? whole + 1.0f : whole;
}

}  // namespace math
