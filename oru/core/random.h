// The process-wide source of random numbers for the board, the jigsaw,
// sprites and effects:
//
//   core::Singleton<core::Random>::Instance()->RangeInt(0, 5);
//
// A generator of its own that yields 15-bit values (0 to 32767), seeded
// once from the calendar time, so runs differ.
#pragma once

#include <cstdint>

namespace core {

class Random {
public:
    // Seeds from the current calendar time in seconds.
    Random();

    // Restarts the sequence; the same seed gives the same sequence.
    void Seed(std::uint32_t seed);

    // The next generator value, 0 to 32767.
    int Next();
    // a + (b - a) * next / 32767: both bounds can come out, and a may
    // exceed b.
    float Range(float a, float b);
    // An integer between the two bounds, both included, in either order.
    // Equal bounds answer without drawing.
    int RangeInt(int x, int y);

private:
    std::uint64_t state_ = 0;
};

} // namespace core
