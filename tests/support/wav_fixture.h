// Small PCM WAV files made in memory for sound tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Length of a tone that must still be playing when the test looks: far longer than any
// pause a loaded machine can put between two calls, so no check depends on scheduling.
constexpr int kLongToneMs = 30000;

// A 16-bit mono sine tone of the given length; amplitude is a fraction of full scale.
inline std::vector<uint8_t> MakeToneWav(int milliseconds, double hertz = 440.0, double amplitude = 0.5,
                                        int rate = 22050)
{
    const uint32_t frames = uint32_t(int64_t(rate) * milliseconds / 1000);
    const uint32_t dataBytes = frames * 2;
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at++] = uint8_t(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        out[at++] = uint8_t(v);
        out[at++] = uint8_t(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = uint8_t(t[i]);
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979 * hertz * i / rate);
        u16(uint16_t(int16_t(std::lround(v))));
    }
    return out;
}

}  // namespace test_support
