/*
 * Checks math::Color: parsing hex text into float channels, formatting back with ToHex,
 * per-channel multiply and Lerp, and the single-digit helpers they rest on. Parsing takes two
 * digits per channel and divides each byte by 255, with alpha 1 when only six characters are used.
 * Formatting scales each channel by 255 and truncates.
 */
#include "oru/math/color.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using math::Color;

struct HexCase {
    const char* text;
    Color expected;
};

TEST(Color, FromHexReadsByteChannels)
{
    const float half = 128.0f / 255.0f;
    // Fewer than six characters give all zeros. Six give an opaque color, and eight add alpha. A
    // seventh character without an eighth is ignored, and so is anything past eight.
    const HexCase cases[] = {
        {"", {0, 0, 0, 0}},
        {"ff80f", {0, 0, 0, 0}},             // five characters: nothing, not opaque black
        {"ff8000", {1, half, 0, 1}},
        {"ff800080", {1, half, 0, half}},
        {"ff80001", {1, half, 0, 1}},        // a seventh character alone is ignored
        {"ff800080ff", {1, half, 0, half}},  // beyond the eighth too
        {"FFFFFF", {1, 1, 1, 1}},
        {"ffffff", {1, 1, 1, 1}},
        {"000000", {0, 0, 0, 1}},
        {"#ff8000", {15.0f / 255.0f, 248.0f / 255.0f, 0, 1}},  // "#" is a zero digit, no prefix
        {"zz10gg", {0, 16.0f / 255.0f, 0, 1}},                 // non-digits count as 0
    };
    // Both parsers must agree on every case. For #ff8000, '#' counts as 0, so the pairs #f, f8 and
    // 00 give 15, 248 and 0.
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Color::FromHex(c.text), c.expected);
        EXPECT_EQ(Color::FromHexString(c.text), c.expected);
    }
    // A null pointer is accepted and gives the default Color.
    EXPECT_EQ(Color::FromHex(nullptr), Color());
}

TEST(Color, FromHexStringCountsTheStoredLength)
{
    // A zero byte ends the C text early but is one more (non-digit) character of the string.
    const std::string text("ff0000\0" "8", 8);
    EXPECT_EQ(Color::FromHex(text.c_str()), Color(1, 0, 0, 1));
    EXPECT_EQ(Color::FromHexString(text), Color(1, 0, 0, 8.0f / 255.0f));
    // Here the zero is the third character and counts as digit 0, so the six characters read as
    // ff, 00 and 00.
    EXPECT_EQ(Color::FromHexString(std::string("ff\0" "000", 6)), Color(1, 0, 0, 1));
}

TEST(Color, ToHexTruncatesEachComponent)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Color color;
        const char* expected;
    } cases[] = {
        {{1, 1, 1, 1}, "ffffffff"},
        {{0, 0, 0, 0}, "00000000"},
        {{0.5f, 0.5f, 0.5f, 1}, "7f7f7fff"},
        {{2, -0.5f, 1, 1}, " e  ffff"},  // 510 and -127: digit values outside 0..15 are blanks
        {{inf, std::numeric_limits<float>::quiet_NaN(), 1e30f, 1}, "      ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The expected texts fit each value being split into value / 16 and value % 16 before
        // HexDigitChar. 510 gives 31 and 14, a blank and e. -127 gives -7 and -15, two blanks.
        EXPECT_EQ(c.color.ToHex(), c.expected);
    }
}

TEST(Color, HexRoundTripStaysWithinOneStep)
{
    // Truncation can lose up to one step, so the round trip is checked to within 1/255 rather than
    // exactly.
    for (int byte = 0; byte < 256; ++byte) {
        const Color c(byte / 255.0f, 0, 0, 1);
        const Color back = Color::FromHexString(c.ToHex());
        EXPECT_NEAR(back.r, c.r, 1.0f / 255.0f) << byte;
        EXPECT_EQ(back.a, 1.0f);
    }
}

TEST(Color, ModulateAndLerp)
{
    Color c(0.5f, 1, 0.25f, 0.5f);
    // Multiplication is per channel, alpha included: 0.5 × 0.5, 1 × 0.5, 0.25 × 4 and 0.5 × 0.
    c *= Color(0.5f, 0.5f, 4, 0);
    EXPECT_EQ(c, Color(0.25f, 0.5f, 1, 0));

    const Color from(0, 0, 0, 0), to(1, 0.5f, 0, 1);
    EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.25f, 0, 0.5f));
    // Lerp does not clamp t, so t = 2 goes twice the distance from from toward to.
    EXPECT_EQ(Color::Lerp(from, to, 2), Color(2, 1, 0, 2));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}

TEST(Color, HexDigitHelpers)
{
    EXPECT_EQ(math::HexDigitValue('0'), 0);
    EXPECT_EQ(math::HexDigitValue('9'), 9);
    EXPECT_EQ(math::HexDigitValue('a'), 10);
    EXPECT_EQ(math::HexDigitValue('F'), 15);
    EXPECT_EQ(math::HexDigitValue('g'), 0);
    EXPECT_EQ(math::HexDigitValue('#'), 0);
    EXPECT_EQ(math::HexDigitChar(0), '0');
    EXPECT_EQ(math::HexDigitChar(9), '9');
    EXPECT_EQ(math::HexDigitChar(15), 'f');
    EXPECT_EQ(math::HexDigitChar(16), ' ');
    EXPECT_EQ(math::HexDigitChar(-1), ' ');
}

}  // namespace
