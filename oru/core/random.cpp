/*
 * Keeps 64-bit linear congruential state and draws 15-bit values from its top bits. Range and
 * RangeInt scale these draws into their bounds.
 */
#include "oru/core/random.h"

#include <algorithm>
#include <ctime>

namespace core {

Random::Random()
{
    Seed(static_cast<std::uint32_t>(std::time(nullptr)));
}

void Random::Seed(std::uint32_t seed)
{
    state_ = seed;
}

int Random::Next()
{
    // A 64-bit linear congruential step; its top bits are the well-mixed ones.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by 49 leaves 64 - 49 = 15 bits, so results run from 0 to 32767.
    return static_cast<int>(state_ >> 49);
}

float Random::Range(float a, float b)
{
    const double r = Next();
    return static_cast<float>(a + (static_cast<double>(b) - a) * (r / 32767.0));
}

int Random::RangeInt(int x, int y)
{
    if (x == y)
        return x;
    // Bounds are widened to 64 bits so that hi - lo + 1 cannot overflow int. RangeInt(5, 2) gives
    // lo 2 and a span of 4, so the result is 2 plus Next() % 4, between 2 and 5.
    const std::int64_t lo = std::min(x, y);
    const std::int64_t hi = std::max(x, y);
    return static_cast<int>(lo + Next() % (hi - lo + 1));
}

} // namespace core
