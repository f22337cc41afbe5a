// RGBA colour of the renderer's colour stack, sprites, effects and styles,
// with the hexadecimal text form ("rrggbb" or "rrggbbaa") of the data files.
#pragma once

#include <string>

namespace math {

// Components nominally in 0..1 (alpha 1 is opaque); nothing clamps them.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Transparent black: alpha is 0 too.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Two hex digits per channel, no prefix; five characters or fewer give
    // (0, 0, 0, 0), alpha is 1 unless eight characters are given.
    static Color FromHex(const char* text);
    static Color FromHexString(const std::string& text);
    // Eight lower-case digits r, g, b, a, each component * 255 truncated.
    std::string ToHex() const;

    Color& operator*=(const Color& other);
    bool operator==(const Color&) const = default;

    // from + t * (to - from) per component; t is not clamped.
    static Color Lerp(const Color& from, const Color& to, float t);
};

// 0..15 for a hex digit of either case, 0 for any other character.
int HexDigitValue(char c);
// Lower-case digit for 0..15, a blank for any other value.
char HexDigitChar(int value);

}  // namespace math
