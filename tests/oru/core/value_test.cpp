/*
 * Tests for Value, a tagged holder of one scalar or a text string. The cases pin down how each
 * type is written as text, how text is parsed for each type asked, and how non-text types are read
 * straight from their stored bytes. They also fix in-place conversion, equality that needs
 * matching types, and ordering that converts the right operand to the left one's type and throws
 * for UNSET or INT8. Number parsing and writing keep '.' as the decimal point whatever the global
 * locale.
 */
#include "oru/core/value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>

#include <gtest/gtest.h>

namespace {

// Each text case goes through this, so the Value is always built from a std::string and never from
// a raw character pointer.
std::string Text(const char* text)
{
    return std::string(text);
}

TEST(Value, ToStringWritesEachTypeInItsOwnForm)
{
    struct Case {
        Value value;
        std::string expected;
    };
    // Floats and doubles are written with six significant digits: 3.14159274f gives "3.14159", and
    // 1000000.0 switches to "1e+06" while 100000.0 stays plain. An unsigned char is written as the
    // character itself, so a zero byte gives a one-character string.
    const Case cases[] = {
        {Value(5), "5"},
        {Value(static_cast<short>(-3)), "-3"},
        {Value(0xFFFFFFFFu), "4294967295"},
        {Value(static_cast<unsigned short>(65535)), "65535"},
        {Value(0.5f), "0.5"},
        {Value(3.14159274f), "3.14159"},
        {Value(1000000.0), "1e+06"},
        {Value(100000.0), "100000"},
        {Value(0.00001), "1e-05"},
        {Value(std::numeric_limits<double>::infinity()), "inf"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(), ""},
        {Value(static_cast<unsigned char>(65)), "A"},
        {Value(static_cast<unsigned char>(0)), std::string(1, '\0')},
        {Value(Text(" a b ")), " a b "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(), c.expected) << c.value.TypeName();
}

TEST(Value, TextIsParsedAsTheTypeAsked)
{
    // Leading blanks are skipped and parsing stops at the first character that cannot continue the
    // number. "7.9" reads as 7 and "12abc" as 12, and text with no number reads as 0.
    EXPECT_EQ(Value(Text(" 7")).AsInt32(), 7);
    EXPECT_EQ(Value(Text("7.9")).AsInt32(), 7);
    EXPECT_EQ(Value(Text("12abc")).AsInt32(), 12);
    EXPECT_EQ(Value(Text("-12")).AsInt32(), -12);
    EXPECT_EQ(Value(Text("abc")).AsInt32(), 0);
    EXPECT_EQ(Value(Text("")).AsUInt32(), 0u);
    EXPECT_EQ(Value(Text("40000")).AsUInt16(), 40000);
    EXPECT_EQ(Value(Text("-300")).AsInt16(), -300);
    EXPECT_FLOAT_EQ(Value(Text("2.5e1")).AsFloat(), 25.0f);
    EXPECT_DOUBLE_EQ(Value(Text(" .5")).AsDouble(), 0.5);
    EXPECT_FLOAT_EQ(Value(Text("10px")).AsFloat(), 10.0f);
    EXPECT_FLOAT_EQ(Value(Text("abc")).AsFloat(), 0.0f);
    // An unsigned char is the first non-blank character itself.
    EXPECT_EQ(Value(Text("65")).AsUInt8(), '6');
    EXPECT_EQ(Value(Text("")).AsUInt8(), 0);
    // As a bool only the numbers 0 and 1 read.
    EXPECT_TRUE(Value(Text("1")).Get<bool>());
    EXPECT_FALSE(Value(Text("0")).Get<bool>());
    // "2" is false and not true: a bool read from text accepts only the numbers 0 and 1.
    EXPECT_FALSE(Value(Text("2")).Get<bool>());
    EXPECT_FALSE(Value(Text("true")).Get<bool>());
}

TEST(Value, ToBoolTakesThreeExactWordsOrTheFirstByte)
{
    for (const char* text : {"true", "yes", "1"})
        EXPECT_TRUE(Value(Text(text)).ToBool()) << text;
    // The matching is exact and case-sensitive, with no blank skipping, so "Yes" and " yes" are
    // both false.
    for (const char* text : {"Yes", "TRUE", " yes", "false", "0", ""})
        EXPECT_FALSE(Value(Text(text)).AsBool()) << text;
    EXPECT_TRUE(Value(1).ToBool());
    // 256 is non-zero yet false, because only its first stored byte is read and that byte is zero.
    EXPECT_FALSE(Value(256).ToBool());
    EXPECT_FALSE(Value().ToBool());
}

TEST(Value, OtherTypesAreReadAsTheirStoredBytes)
{
    // 1065353216 is the bit pattern of 1.0f read as an int32, not the number 1.
    EXPECT_EQ(Value(1.0f).AsInt32(), 1065353216);
    float five_as_float;
    const int five = 5;
    std::memcpy(&five_as_float, &five, sizeof five_as_float);
    EXPECT_EQ(Value(5).AsFloat(), five_as_float);
    // Every byte of int -1 is 0xFF, so any two of them read as 65535.
    EXPECT_EQ(Value(-1).AsUInt16(), 65535);
    EXPECT_EQ(Value().AsUInt32(), 0u);
}

TEST(Value, ScalarAssignmentLeavesNothingOfTheEarlierValue)
{
    Value value(0.1); // every byte of it is non-zero
    value = static_cast<short>(-1);
    EXPECT_EQ(value.GetType(), Value::INT16);
    EXPECT_EQ(value.AsInt32(), 0xFFFF); // no bytes of the double above it
    // Reading the INT16 as a double also sees only its own bytes, just as a fresh Value of the
    // same short would.
    EXPECT_EQ(value.AsDouble(), Value(static_cast<short>(-1)).AsDouble());

    value = Text("hello");
    value = 7;
    EXPECT_EQ(value, Value(7));
    Value copy = value;
    // Converting the copy to text must not touch the original: value keeps its INT32 type.
    copy.ConvertTo(Value::STRING);
    EXPECT_EQ(copy.ToString(), "7");
}

TEST(Value, ConvertToChangesTheValueInPlace)
{
    Value text(Text("42"));
    // Text converts by parsing, so "42" becomes the number 42.
    text.ConvertTo(Value::INT32);
    EXPECT_EQ(text.GetType(), Value::INT32);
    EXPECT_EQ(text, Value(42));

    Value number(42);
    number.ConvertTo(Value::STRING);
    EXPECT_EQ(number, Value(Text("42")));

    // Numbers keep their bytes: no numeric conversion between them.
    Value half(2.5f);
    half.ConvertTo(Value::INT32);
    EXPECT_EQ(half.AsInt32(), Value(2.5f).AsInt32());

    // A trip through UNSET keeps the stored bytes.
    Value kept(5);
    kept.ConvertTo(Value::UNSET);
    EXPECT_EQ(kept.TypeName(), "UNSET");
    kept.ConvertTo(Value::INT32);
    EXPECT_EQ(kept.AsInt32(), 5);

    Value yes(Text("yes"));
    yes.ConvertTo(Value::BOOL);
    // Converting to BOOL parses the text as a number, so "yes" ends up false even though ToBool on
    // the same text gives true.
    EXPECT_FALSE(yes.ToBool());

    Value unchanged(3);
    // 42 names no type, so the call leaves both the type and the value as they were.
    unchanged.ConvertTo(42);
    EXPECT_EQ(unchanged, Value(3));
}

TEST(Value, EqualityNeedsTheSameType)
{
    EXPECT_NE(Value(1), Value(1u));
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_EQ(Value(Text("a")), Value(Text("a")));
    EXPECT_NE(Value(Text("a")), Value(Text("a ")));
    // An UNSET value never equals anything, not even another UNSET value.
    EXPECT_FALSE(Value() == Value());
    const Value nan(std::nan(""));
    // A NaN compares unequal to itself, as an IEEE double does.
    EXPECT_FALSE(nan == nan);
}

TEST(Value, OrderingConvertsTheRightOperandToTheLeftType)
{
    // The right operand "2" is parsed as INT32 to match the left operand, so the comparison is 1 <
    // 2.
    EXPECT_TRUE(Value(1) < Value(Text("2")));
    EXPECT_TRUE(Value(Text("10")) < Value(Text("9"))); // text order
    // Strings order byte by byte, and a proper prefix sorts first.
    EXPECT_TRUE(Value(Text("ab")) < Value(Text("abc")));
    EXPECT_TRUE(Value(Text("\xff")) > Value(Text("a"))); // unsigned bytes
    EXPECT_TRUE(Value(-1) < Value(0));
    EXPECT_TRUE(Value(0xFFFFFFFFu) > Value(0u));
    EXPECT_TRUE(Value(2) <= Value(2));
    EXPECT_TRUE(Value(2.0) >= Value(2.0));
    EXPECT_TRUE(Value(false) < Value(true));

    const Value nan(std::nanf(""));
    EXPECT_FALSE(nan < Value(1.0f));
    // Both < and >= are false for a NaN, so neither operator is written as the negation of the
    // other.
    EXPECT_FALSE(nan >= Value(1.0f));
}

TEST(Value, OrderingUnsetOrInt8Throws)
{
    Value int8(3);
    // The INT8 value is reached through ConvertTo, which keeps the stored bytes of 3.
    int8.ConvertTo(Value::INT8);
    EXPECT_EQ(int8.TypeName(), "INT8");
    for (const Value& left : {Value(), int8}) {
        try {
            (void)(left < Value(1));
            ADD_FAILURE() << "no exception";
        } catch (const Value::TypeError& error) {
            // Only the left operand's type decides whether the comparison throws.
            EXPECT_STREQ(error.what(), "wrong Value::type");
        }
    }
    EXPECT_THROW((void)(Value() >= Value()), Value::TypeError);
}

TEST(Value, TypeNamesOutsideTheTableAreUnset)
{
    // An out-of-range type number, whether too large or negative, is named "UNSET" and does not
    // fail.
    EXPECT_EQ(Value::TypeName(42), "UNSET");
    EXPECT_EQ(Value::TypeName(-1), "UNSET");
    EXPECT_EQ(Value(Text("x")).TypeName(), "STRING");
    EXPECT_EQ(Value(1.0).TypeName(), "DOUBLE");
}

TEST(Value, NumbersIgnoreTheGlobalLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the new facet. It uses ',' as the decimal point and '.' to
    // group thousands, which is the opposite of the classic "C" locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const float parsed = Value(Text("2.5")).AsFloat();
    // If the global locale were used, "1.000" would parse as one thousand. Under the classic rules
    // it stops at the '.' and gives 1.
    const int grouped = Value(Text("1.000")).AsInt32();
    const std::string written = Value(0.5f).ToString();
    // The previous locale is restored before any check, so the replaced locale cannot leak into
    // later tests even when an expectation fails.
    std::locale::global(previous);

    EXPECT_FLOAT_EQ(parsed, 2.5f);
    EXPECT_EQ(grouped, 1);
    EXPECT_EQ(written, "0.5");
}

} // namespace
