// The ball pictures, sprites and removal effects the board benchmarks write
// for their run: eight soft balls side by side in bench/balls.png.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/support/picture_files.h"

namespace bench {

constexpr int kBallSide = 32;

inline std::string Png(int w, int h, const test_support::PixelFn& pixel)
{
    const std::vector<uint8_t> png = test_support::WritePng(test_support::PngKind::Rgba, w, h, pixel);
    return std::string(png.begin(), png.end());
}

// Eight soft ball pictures side by side in one strip.
inline std::string BallStrip()
{
    static const uint32_t kTints[8] = {0xe04040, 0x40c040, 0x4060e0, 0xe0c040,
                                       0xc040c0, 0x40c0c0, 0xe08040, 0xa0a0a0};
    return Png(kBallSide * 8, kBallSide, [](int x, int y) {
        const int cx = x % kBallSide - kBallSide / 2, cy = y - kBallSide / 2;
        const int d2 = cx * cx + cy * cy, r2 = (kBallSide / 2 - 1) * (kBallSide / 2 - 1);
        if (d2 > r2)
            return 0u;
        const uint32_t alpha = 255u - uint32_t(d2 * 96 / r2);
        return alpha << 24 | kTints[x / kBallSide];
    });
}

// The sprite of one colour's ball at the given size (as written in XML).
inline std::string BallSprite(int colour, const std::string& w, const std::string& h)
{
    const float u = float(colour) / 8.0f;
    return "<sprite left=\"0\" top=\"0\" w=\"" + w + "\" h=\"" + h + "\">"
           "<animation name=\"default\" default=\"true\" loop=\"true\">"
           "<frame texture=\"bench/balls.png\" left=\"" + std::to_string(u) + "\" top=\"0\" w=\"0.125\" h=\"1\" "
           "length=\"100\"/></animation></sprite>";
}

// A short burst of particles in the ball's colour.
inline std::string BurstEffect(int colour, int count)
{
    const float u = float(colour) / 8.0f;
    return "<effect><particle_system texture=\"bench/balls.png\" width=\"10\" height=\"10\" "
           "start_color=\"ffffffff\" end_color=\"00ffffff\" start_size=\"1\" end_size=\"0.2\">"
           "<rect left=\"" + std::to_string(u) + "\" top=\"0\" w=\"0.125\" h=\"1\"/>"
           "<particle_emitter count=\"" + std::to_string(count) + "\" energy=\"0.5\">"
           "<speed min=\"40\" max=\"120\"/></particle_emitter></particle_system></effect>";
}

// The balls' pictures, sprites of the given size and removal effects.
inline void WriteBalls(const std::string& w, const std::string& h)
{
    Put("bench/balls.png", BallStrip());
    for (int i = 0; i < 8; ++i) {
        Put("data/sprites/ball" + std::to_string(i) + ".xml", BallSprite(i, w, h));
        Put("data/effects/remove_ball" + std::to_string(i) + ".xml", BurstEffect(i, 8));
        Put("data/effects/all_ball_remove" + std::to_string(i) + ".xml", BurstEffect(i, 40));
    }
}

} // namespace bench
