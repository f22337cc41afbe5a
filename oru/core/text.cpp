/*
 * Implements the locale-free text helpers declared in the header. Splitting and erasing walk a
 * Tokenizer over the text. The integer readers share one path: skip blanks, take an optional sign,
 * then read digits through ReadDigits, with any failure or overflow giving 0. ToFloat scans the
 * longest numeric prefix by hand, hands only that span to std::from_chars, and uses its own digit
 * counts to pick infinity or zero when the result lies outside float's range. Output conversions
 * write into fixed stack buffers with std::to_chars, so no stream or locale is involved.
 */
#include "oru/core/text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "oru/core/value.h"

namespace core {

namespace {

// FileText strips this sequence only at the very start of a file, while HasByteOrderMark looks for
// it anywhere.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// These are the same six characters the C isspace accepts in the classic locale, fixed here so the
// process locale has no say.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives the value of one hex digit in either case, or -1 so the caller stops at the first
// character that is not a digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives the first index at or after i that is not blank, or text.size() when only blanks remain.
std::size_t SkipSpace(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

// Reads the leading digits of text from i in the given base. Gives false
// when no digit follows or the number exceeds limit.
bool ReadDigits(std::string_view text, std::size_t i, unsigned base, std::uint64_t limit,
                std::uint64_t& value)
{
    value = 0;
    bool any = false;
    bool overflow = false;
    // Digits after an overflow are still consumed but no longer added, so "99999999999" against a
    // 32-bit limit fails as a whole instead of wrapping. value never exceeds limit*16+15, which
    // stays far inside 64 bits.
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0)
            break;
        any = true;
        if (!overflow) {
            value = value * base + static_cast<unsigned>(digit);
            overflow = value > limit;
        }
    }
    // An empty digit run and an overflow both give false, and every caller turns that into 0.
    return any && !overflow;
}

// Shared by ToUInt and HexToUInt: blanks, an optional '+', and for base 16 an optional 0x or 0X
// come before the digits. A '-' is not accepted, so " -5" gives 0. Trailing characters are
// ignored: "12abc" in base 10 gives 12.
std::uint32_t ReadUnsigned(const std::string& text, unsigned base)
{
    std::size_t i = SkipSpace(text, 0);
    if (i < text.size() && text[i] == '+')
        ++i;
    // "0x1F" skips the prefix and reads 31. "0x" with nothing after it finds no digit and gives 0.
    if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    std::uint64_t value = 0;
    if (!ReadDigits(text, i, base, std::numeric_limits<std::uint32_t>::max(), value))
        return 0;
    return static_cast<std::uint32_t>(value);
}

// Only values below 10 are padded; larger ones keep all their digits, so 125 stays "125".
std::string TwoDigits(std::uint32_t value)
{
    return (value <= 9 ? "0" : "") + std::to_string(value);
}

} // namespace

// An empty text still gives one empty piece, because Begin starts at 0. "a,,b" split on "," gives
// "a", "", "b", and "a," gives "a", "". resize only appends empty texts here and never drops a
// piece.
std::vector<std::string> Split(const std::string& text, const std::string& separator,
                               unsigned min_count)
{
    std::vector<std::string> pieces;
    const Tokenizer tokenizer(text, separator);
    for (auto it = tokenizer.Begin(); it != tokenizer.End(); tokenizer.Next(it))
        pieces.push_back(tokenizer.Current(it));
    if (pieces.size() < min_count)
        pieces.resize(min_count);
    return pieces;
}

bool HasByteOrderMark(std::string_view text) { return text.find(kByteOrderMark) != std::string_view::npos; }

// The returned view points into the caller's bytes and lives only as long as they do.
// *textAfterZero is written on every call, so it must point to a bool. "ab\0\0" gives "ab" with
// false, and "ab\0c" gives "ab" with true. With no zero byte, substr(0, npos) keeps the whole
// rest.
std::string_view FileText(std::string_view bytes, bool* textAfterZero)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    const std::size_t zero = bytes.find('\0');
    *textAfterZero = zero != std::string_view::npos && bytes.find_first_not_of('\0', zero) != std::string_view::npos;
    return bytes.substr(0, zero);
}

// Bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above never count; only 0x00 to 0x1F
// and 0x7F do.
bool HasControlByte(std::string_view text, bool tabAllowed)
{
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(tabAllowed && c == '\t')) || byte == 0x7F)
            return true;
    }
    return false;
}

// Each piece goes through Value's std::string constructor, so it stays text until a reader asks
// for a number.
std::vector<Value> SplitValues(const std::string& text, const std::string& separator,
                               unsigned min_count)
{
    std::vector<Value> values;
    for (const std::string& piece : Split(text, separator, min_count))
        values.emplace_back(piece);
    return values;
}

// This joins the pieces Split would give. With an empty separator nothing matches, and the text
// comes back unchanged.
std::string EraseAll(const std::string& text, const std::string& separator)
{
    std::string result;
    const Tokenizer tokenizer(text, separator);
    for (auto it = tokenizer.Begin(); it != tokenizer.End(); tokenizer.Next(it))
        result += tokenizer.Current(it);
    return result;
}

// The separator goes only between parts: {"a","b"} with "," gives "a,b", a single part gives
// itself, and no parts give the empty text.
std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += parts[i];
    }
    return result;
}

// Only the space character is removed, so tabs and line ends stay. An empty or all-blank text
// gives the empty text, because find_first_not_of returns npos.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool ToBool(const std::string& text)
{
    return text == "true" || text == "yes" || text == "1";
}

// Accepts blanks, one sign and decimal digits, and ignores whatever follows them. "-2147483648"
// gives the lowest int32, while "2147483648" overflows and gives 0.
std::int32_t ToInt(const std::string& text)
{
    std::size_t i = SkipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The negative range reaches one further than the positive one.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t value = 0;
    if (!ReadDigits(text, i, 10, limit, value))
        return 0;
    // Negating in 64 bits keeps 2147483648 representable before the narrowing to 32 bits.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                    : static_cast<std::int32_t>(value);
}

std::uint32_t ToUInt(const std::string& text)
{
    return ReadUnsigned(text, 10);
}

std::uint32_t HexToUInt(const std::string& text)
{
    return ReadUnsigned(text, 16);
}

float ToFloat(const std::string& text)
{
    // Find the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    const std::size_t start = SkipSpace(text, 0);
    std::size_t i = start;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only the unsigned span from here goes to from_chars, and the sign is applied at the end, so
    // "-0" gives -0.0.
    const std::size_t number = i;
    // The decimal exponent of the leading non-zero digit, computed on the
    // side: beyond the float range it alone tells infinity from zero.
    std::int64_t digits = 0;
    std::int64_t integer_digits = 0;
    std::int64_t first_non_zero = -1;
    // Every digit is counted across the decimal point. For "0.0025", digits ends at 5,
    // integer_digits is 1 and first_non_zero is 3.
    auto digit = [&](char c) {
        if (c != '0' && first_non_zero < 0)
            first_non_zero = digits;
        ++digits;
    };
    while (i < text.size() && IsDigit(text[i]))
        digit(text[i++]);
    integer_digits = digits;
    // The point joins the prefix only when a digit stands before or after it, so "." and ".e5"
    // read no number and give 0.
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < text.size() && IsDigit(text[j]))
            digit(text[j++]);
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return 0.0f;
    std::int64_t exponent = 0;
    // An 'e' with no digit after it, as in "3e" or "3e+", stays outside the prefix, so "3" is
    // still read as 3.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponent_negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent_negative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j)
                exponent = std::min<std::int64_t>(exponent * 10 + (text[j] - '0'), 1000000000);
            if (exponent_negative)
                exponent = -exponent;
            i = j;
        }
    }

    float value = 0.0f;
    const char* first = text.data() + number;
    const char* last = text.data() + i;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars leaves value unchanged here, so the decimal magnitude decides the result. "1e999"
    // gives 1-0-1+999 = 999 and becomes infinity, while "1e-999" gives -999 and becomes zero.
    if (error == std::errc::result_out_of_range) {
        const std::int64_t magnitude = integer_digits - first_non_zero - 1 + exponent;
        value = first_non_zero >= 0 && magnitude >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (error != std::errc() || end != last) {
        return 0.0f;
    }
    return negative ? -value : value;
}

std::string ToString(bool value)
{
    return value ? "true" : "false";
}

std::string IntToString(std::int32_t value)
{
    // Sixteen bytes hold the longest int32 text, "-2147483648", at eleven characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ToHexString(std::int32_t value)
{
    char buffer[16];
    // The unsigned cast makes negative values print as their two's-complement pattern: -1 gives
    // "ffffffff".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), 16);
    return std::string(buffer, result.ptr);
}

std::string FloatToString(float value)
{
    // to_chars with a precision writes what printf's %g writes, in the C locale.
    char buffer[64];
    // The float is widened to double first, and six digits round 0.1f's stored value back to
    // "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string FormatTime(std::uint32_t seconds)
{
    // Hours are not wrapped at 24: 90061 seconds give "25:01:01".
    return TwoDigits(seconds / 3600) + ":" + TwoDigits((seconds / 60) % 60) + ":" + TwoDigits(seconds % 60);
}

// Only these four characters change; a single quote passes through unchanged.
std::string EscapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace core
