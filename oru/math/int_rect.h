// A rectangle of whole pixels.
#pragma once

#include <cstdint>

namespace math {

struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr IntRect() = default;
    constexpr IntRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
};

} // namespace math
