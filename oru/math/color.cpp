/*
 * Converts colours to and from hex text with two digits per channel, and combines them component
 * by component. Parsing reads channel pairs at fixed offsets, so any character that is no hex
 * digit counts as 0. Printing truncates component * 255 into two digits, with a blank for any
 * digit outside 0..15.
 */
#include "oru/math/color.h"

#include <cmath>
#include <cstring>

namespace math {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

char HexDigitChar(int value)
{
    if (value >= 0 && value <= 9)
        return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15)
        return static_cast<char>('a' + value - 10);
    return ' ';
}

namespace {

float Channel(const char* pair)
{
    // Two digits give 0..255: "80" is 8 * 16 + 0 = 128, about 0.502.
    const int byte = HexDigitValue(pair[0]) * 16 + HexDigitValue(pair[1]);
    return static_cast<float>(byte) / 255.0f;
}

Color Parse(const char* text, std::size_t n)
{
    // Six characters are the fewest that hold r, g and b; seven characters are read as six, with
    // alpha 1.
    if (!text || n <= 5)
        return Color();
    const float a = n >= 8 ? Channel(text + 6) : 1.0f;
    return Color(Channel(text), Channel(text + 2), Channel(text + 4), a);
}

void AppendByte(std::string& out, float component)
{
    // Values that do not fit an int have no digits to show; they get blanks
    // like any other component outside 0..1.
    const float scaled = std::trunc(component * 255.0f);
    // The negated comparison also catches NaN, which fails both tests.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) {
        out += "  ";
        return;
    }
    const int v = static_cast<int>(scaled);
    // 1.0 gives 255, which is digits 15 and 15, "ff"; 0.5 gives trunc(127.5) = 127, "7f".
    out += HexDigitChar(v / 16);
    out += HexDigitChar(v % 16);
}

}  // namespace

Color Color::FromHex(const char* text)
{
    return Parse(text, text ? std::strlen(text) : 0);
}

Color Color::FromHexString(const std::string& text)
{
    return Parse(text.data(), text.size());
}

std::string Color::ToHex() const
{
    std::string out;
    out.reserve(8);
    AppendByte(out, r);
    AppendByte(out, g);
    AppendByte(out, b);
    AppendByte(out, a);
    return out;
}

Color& Color::operator*=(const Color& other)
{
    r *= other.r;
    g *= other.g;
    b *= other.b;
    a *= other.a;
    return *this;
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    return Color(from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
                 from.a + t * (to.a - from.a));
}

}  // namespace math
