/*
 * Table-driven tests for the text helpers in core. Split, SplitValues and Tokenizer cut text at a
 * separator string; EraseAll, Join and Trim edit text; ToBool, ToInt, ToUInt, HexToUInt and
 * ToFloat read values from it; and ToString, IntToString, ToHexString, FloatToString and
 * FormatTime write values as text. Each table row pairs an input with the expected result, and the
 * failure message names the input. The last test switches both the C locale and the C++ global
 * locale to decimal-comma ones, checks that no result changes, and restores both.
 */
#include "oru/core/text.h"
#include "oru/core/value.h"

#include <clocale>
#include <locale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

TEST(Text, SplitKeepsEmptyPiecesAndPadsToMinimum)
{
    struct Case {
        std::string text, separator;
        unsigned min_count;
        Pieces expected;
    };
    // Split cuts at each whole match of the separator, left to right without overlap: "aaa" by
    // "aa" gives "" then "a". "\r\n" matches only as a pair, so a lone \r or \n stays inside a
    // piece; an empty separator, or one longer than the text, gives the text as the one piece;
    // min_count only pads with empty pieces and never merges when there are more.
    const Case cases[] = {
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a,", ",", 0, {"a", ""}},
        {",a", ",", 0, {"", "a"}},
        {"", ",", 0, {""}},
        {"a", ",", 3, {"a", "", ""}},
        {"a,b,c,d", ",", 2, {"a", "b", "c", "d"}},
        {"a\r\nb", "\r\n", 0, {"a", "b"}},
        {"a\rb\nc", "\r\n", 0, {"a\rb\nc"}},
        {"aaa", "aa", 0, {"", "a"}},
        {"ab", "abc", 0, {"ab"}},
        {"a,b", "", 0, {"a,b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::Split(c.text, c.separator, c.min_count), c.expected)
            << "text '" << c.text << "' separator '" << c.separator << "'";
}

TEST(Text, SplitValuesGivesStringValuesIncludingThePadding)
{
    // "3;x" splits into two pieces and is padded to three; every piece is a STRING Value, and
    // AsInt32 reads "3" as 3.
    const std::vector<Value> values = core::SplitValues("3;x", ";", 3);
    ASSERT_EQ(values.size(), 3u);
    for (const Value& value : values)
        EXPECT_EQ(value.GetType(), Value::STRING);
    EXPECT_EQ(values[0].AsInt32(), 3);
    EXPECT_EQ(values[1].ToString(), "x");
    EXPECT_EQ(values[2].ToString(), "");
}

TEST(Text, TokenizerWalksPiecesAndStopsAtEnd)
{
    const std::string text = "x--y";
    const core::Tokenizer tokenizer(text, "--");
    auto it = tokenizer.Begin();
    EXPECT_EQ(tokenizer.Current(it), "x");
    tokenizer.Next(it);
    EXPECT_EQ(tokenizer.Current(it), "y");
    tokenizer.Next(it);
    // Next past the last piece reaches End, and a further Next stays at End.
    EXPECT_EQ(it, tokenizer.End());
    tokenizer.Next(it);
    EXPECT_EQ(it, tokenizer.End());

    const core::Tokenizer other(text, "--");
    // Begin iterators of two tokenizers over the same text and separator compare unequal.
    EXPECT_NE(tokenizer.Begin(), other.Begin());

    // Without a separator the whole text is the one piece.
    const core::Tokenizer whole(text, "");
    auto at = whole.Begin();
    EXPECT_EQ(whole.Current(at), "x--y");
    whole.Next(at);
    EXPECT_EQ(at, whole.End());
}

TEST(Text, EraseAllJoinAndTrim)
{
    EXPECT_EQ(core::EraseAll("line\r\nnext\r\n", "\r"), "line\nnext\n");
    // Matches are removed without overlap: "aaaa" holds two "aa", leaving nothing.
    EXPECT_EQ(core::EraseAll("aaaa", "aa"), "");
    EXPECT_EQ(core::EraseAll("abc", ""), "abc");

    EXPECT_EQ(core::Join({"a", "b", "c"}, ","), "a,b,c");
    EXPECT_EQ(core::Join({"only"}, ","), "only");
    EXPECT_EQ(core::Join({}, ","), "");

    EXPECT_EQ(core::Trim("  a b  "), "a b");
    // Only spaces are trimmed; tabs stay.
    EXPECT_EQ(core::Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(core::Trim("   "), "");
    EXPECT_EQ(core::Trim(""), "");
}

TEST(Text, ToBoolAcceptsOnlyTheExactWords)
{
    for (const char* yes : {"true", "yes", "1"})
        EXPECT_TRUE(core::ToBool(yes)) << yes;
    // The match is exact and case-sensitive, with no surrounding spaces: "TRUE", " yes" and "11"
    // all read as false.
    for (const char* no : {"false", "no", "0", "TRUE", "True", "", " yes", "yes ", "11"})
        EXPECT_FALSE(core::ToBool(no)) << no;
}

TEST(Text, IntegerReadingTable)
{
    struct Case {
        std::string text;
        std::int32_t as_int;
        std::uint32_t as_uint;
        std::uint32_t as_hex;
    };
    // Decimal reading skips leading whitespace (including \t\r\n), takes one optional sign and
    // stops at the first non-digit: "12abc" gives 12 and "0x10" gives 0, while hex reads "12abc"
    // as 0x12abc and accepts the 0x prefix. A value that does not fit gives 0 rather than being
    // clamped: "2147483648" is 0 as int but fits unsigned, "-1" as unsigned is 0, and hex
    // "100000000" is 2^32, one too many.
    const Case cases[] = {
        {"  42", 42, 42, 0x42},
        {"+7", 7, 7, 7},
        {"-1", -1, 0, 0},
        {"x", 0, 0, 0},
        {"", 0, 0, 0},
        {"12abc", 12, 12, 0x12abc},
        {"1.5", 1, 1, 1},
        {"0x10", 0, 0, 0x10},
        {"0XfF", 0, 0, 255},
        {"ff", 0, 0, 255},
        {"\t\r\n 9", 9, 9, 9},
        {"+-3", 0, 0, 0},
        {"- 3", 0, 0, 0},
        {"2147483647", 2147483647, 2147483647u, 0},
        {"2147483648", 0, 2147483648u, 0},
        {"-2147483648", -2147483647 - 1, 0, 0},
        {"-2147483649", 0, 0, 0},
        {"4294967295", 0, 4294967295u, 0},
        {"4294967296", 0, 0, 0},
        {"99999999999999999999999", 0, 0, 0},
        {"ffffffff", 0, 0, 0xffffffffu},
        {"100000000", 100000000, 100000000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::ToInt(c.text), c.as_int) << "'" << c.text << "'";
        EXPECT_EQ(core::ToUInt(c.text), c.as_uint) << "'" << c.text << "'";
        EXPECT_EQ(core::HexToUInt(c.text), c.as_hex) << "'" << c.text << "'";
    }
}

TEST(Text, FloatReadingTakesTheLongestDecimalPrefix)
{
    struct Case {
        std::string text;
        float expected;
    };
    // ToFloat takes the longest decimal prefix: "1e" and "1e+" stop before the incomplete exponent
    // and give 1, "0x10" stops at x and gives 0, "inf" and "nan" are not read as words, "1,5"
    // stops at the comma, and "1e-400" underflows to 0.
    const Case cases[] = {
        {"10px", 10.0f}, {"abc", 0.0f}, {".5", 0.5f}, {"  -2.25", -2.25f}, {"+3", 3.0f},
        {"2.5e1", 25.0f}, {"1e", 1.0f}, {"1e+", 1.0f}, {"1E-2x", 0.01f}, {"5.", 5.0f},
        {".", 0.0f}, {"-", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"0x10", 0.0f},
        {"1,5", 1.0f}, {"1e-400", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(core::ToFloat(c.text), c.expected) << "'" << c.text << "'";

    // Overflow gives infinity and keeps the sign.
    EXPECT_TRUE(std::isinf(core::ToFloat("1e39")));
    EXPECT_TRUE(std::isinf(core::ToFloat("-1e400")));
    EXPECT_LT(core::ToFloat("-1e400"), 0.0f);
}

// Correctly rounded to float, and past the float range the value decides
// between zero and infinity.
TEST(Text, FloatReadingRoundsCorrectly)
{
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        float expected;
    };
    // 1 + 2^-24 = 1.000000059604644775390625 lies halfway between 1 and the next float, and the
    // trailing 1 puts the input just above halfway, so it rounds up. Digits far outside the float
    // range still count: 10^-401 × 10^401 gives 1 and 10^400 × 10^-399 gives 10, while a zero with
    // a huge exponent stays 0.
    const Case cases[] = {
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"-3.4028235e38", -std::numeric_limits<float>::max()},
        {"1.0000000596046447753906251", std::nextafter(1.0f, 2.0f)},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-46", 0.0f},
        {"0." + zeros + "1", 0.0f},
        {"0." + zeros + "1e401", 1.0f},
        {"1" + zeros + "e-399", 10.0f},
        {"0e999999999999999999999", 0.0f},
        {"0.1", 0.1f},
    };
    for (const Case& c : cases) {
        const float got = core::ToFloat(c.text);
        // memcmp compares the bits, so a result that is one unit off, or a zero with the wrong
        // sign, fails.
        EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof got), 0) << c.text << " gives " << got;
    }
    // Each text is above the float range: 3.4028236e38 rounds past the largest float, and 1
    // followed by 400 zeros is 10^400.
    for (const std::string& text : {std::string("3.4028236e38"), "1" + zeros, std::string("0.00001e99999999999999999999"), "1" + zeros + ".5e-1"})
        EXPECT_TRUE(std::isinf(core::ToFloat(text))) << text;
}

TEST(Text, NumbersToText)
{
    EXPECT_EQ(core::ToString(true), "true");
    EXPECT_EQ(core::ToString(false), "false");
    EXPECT_EQ(core::IntToString(-12), "-12");
    EXPECT_EQ(core::IntToString(0), "0");
    EXPECT_EQ(core::IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(core::ToHexString(255), "ff");
    // Negative values are written as their 32-bit two's-complement pattern.
    EXPECT_EQ(core::ToHexString(-1), "ffffffff");
    EXPECT_EQ(core::ToHexString(0), "0");

    struct Case {
        float value;
        const char* expected;
    };
    // The expected strings match printf's %g with six significant digits: 1000000 becomes "1e+06",
    // 0.00001 becomes "1e-05" while 0.0001 stays fixed, and 3.14159274 is cut to "3.14159".
    const Case cases[] = {
        {0.5f, "0.5"}, {100.0f, "100"}, {0.25f, "0.25"}, {0.0001f, "0.0001"},
        {0.0f, "0"}, {1000000.0f, "1e+06"}, {123456.0f, "123456"}, {0.00001f, "1e-05"},
        {3.14159274f, "3.14159"}, {-2.5f, "-2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FloatToString(c.value), c.expected);
}

TEST(Text, FormatTimeGivesAtLeastTwoDigitsPerField)
{
    struct Case {
        std::uint32_t seconds;
        const char* expected;
    };
    // Every field has at least two digits but hours are not capped: 4294967295 s is 1193046 h, 28
    // min and 15 s.
    const Case cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3661, "01:01:01"},
        {36000, "10:00:00"}, {86400, "24:00:00"}, {360000, "100:00:00"},
        {4294967295u, "1193046:28:15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FormatTime(c.seconds), c.expected);
}

TEST(Text, ConversionsIgnoreTheProcessLocale)
{
    // A locale that writes decimal commas and groups thousands must not change
    // the results. The machine may have no such C locale installed; the C++
    // global locale is always switched to one of our own making.
    struct CommaPunct : std::numpunct<char> {
        // Uses a comma as decimal point, a dot between thousands and groups of three digits.
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // Tried in order until one is installed; if none is, the C locale stays as it was.
    const char* wanted[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* name : wanted)
        if (std::setlocale(LC_ALL, name))
            break;
    // std::locale::global returns the previous global locale, which is kept for restoring.
    const std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));

    // EXPECT rather than ASSERT, so a failure still reaches the restoring lines below.
    EXPECT_FLOAT_EQ(core::ToFloat("1.5"), 1.5f);
    // The comma is not accepted as a decimal point even under this locale, so reading stops at it.
    EXPECT_FLOAT_EQ(core::ToFloat("1,5"), 1.0f);
    EXPECT_EQ(core::FloatToString(0.5f), "0.5");
    EXPECT_EQ(core::IntToString(1234567), "1234567");
    std::locale::global(savedGlobal);
    // Restored in reverse order of the changes, leaving both locales as they were for later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
