// The number and text helpers. Properties: numbers written and read again
// stay the same, float reading agrees with a correctly rounded reading of
// the same decimal prefix, and splitting then joining gives the text back.
#include <charconv>
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "oru/core/text.h"
#include "oru/core/value.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole text of the plain decimal form: digits, an optional fraction and
// an optional exponent, no sign, nothing around.
bool IsPlainDecimal(const std::string& text)
{
    std::size_t i = 0, digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i == text.size() || !IsDigit(text[i]))
            return false;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    }
    return i == text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes(data, size);

    const std::int32_t i = core::ToInt(text);
    FUZZ_CHECK(core::ToInt(core::IntToString(i)) == i);
    const std::uint32_t u = core::ToUInt(text);
    FUZZ_CHECK(core::ToUInt(std::to_string(u)) == u);
    const std::uint32_t h = core::HexToUInt(text);
    FUZZ_CHECK(core::HexToUInt(core::ToHexString(std::int32_t(h))) == h);

    const float f = core::ToFloat(text);
    if (IsPlainDecimal(text)) {
        float exact = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
        if (error == std::errc())
            FUZZ_CHECK(std::memcmp(&exact, &f, sizeof f) == 0);
        else
            FUZZ_CHECK(f == 0.0f || std::isinf(f));
    }
    if (std::isfinite(f))
        FUZZ_CHECK(std::isfinite(core::ToFloat(core::FloatToString(f))));

    if (!text.empty()) {
        const std::string separator = text.substr(0, 1 + text.size() % 3);
        FUZZ_CHECK(core::Join(core::Split(text, separator), separator) == text);
    }
    const std::string trimmed = core::Trim(text);
    FUZZ_CHECK(core::Trim(trimmed) == trimmed);
    FUZZ_CHECK(core::EscapeXml(text).find_first_of("<>\"") == std::string::npos);

    const Value value(text);
    value.AsBool();
    value.AsInt32();
    value.AsUInt32();
    value.AsFloat();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {"3.4028235e38", "-2147483648", "0x1f", "ffffffff", "  12px", "1e-46", "0." + std::string(400, '0') + "1",
            "1.0000000596046447753906251", "a,b,,c", " padded ", "<a href=\"x\">&amp;</a>", "true"};
}
