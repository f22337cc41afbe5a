/*
 * Implements the parts of Value that need more than the header: parsing STRING contents through a
 * classic-locale stream, formatting, in-place type conversion, and comparison. ConvertTo reads the
 * current value through Get, which parses text or rereads stored bytes, and rewrites it with
 * Store. The orderings convert a copy of the right operand to the left's type in this way and
 * compare the results. The explicit instantiations cover every type Get accepts and pair with the
 * extern declarations in the header.
 */
#include "oru/core/value.h"

#include <charconv>
#include <functional>
#include <locale>
#include <sstream>

namespace {

// Six significant digits in the C locale, as the printf conversion %g.
std::string FormatGeneral(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

} // namespace

template <typename T>
T Value::ParseText() const
{
    // Stream extraction in the classic locale, whatever the process or
    // global locale says about decimal separators and grouping.
    std::istringstream in(text_);
    in.imbue(std::locale::classic());
    if constexpr (std::is_same_v<T, bool>) {
        // Only the numbers 0 and 1 read as a bool; anything else is false.
        bool out = false;
        in >> out;
        return !in.fail() && out;
    } else {
        // A text that is not a number gives 0. For unsigned char the stream takes the first
        // non-blank character itself, so "7" gives the byte '7', not 7.
        T out{};
        in >> out;
        return out;
    }
}

template bool Value::ParseText<bool>() const;
template double Value::ParseText<double>() const;
template float Value::ParseText<float>() const;
template unsigned char Value::ParseText<unsigned char>() const;
template int Value::ParseText<int>() const;
template unsigned int Value::ParseText<unsigned int>() const;
template short Value::ParseText<short>() const;
template unsigned short Value::ParseText<unsigned short>() const;

// Zeroes all eight bytes, so a later Get of any width reads zeros, never bytes left from an
// earlier value.
void Value::Clear()
{
    type_ = UNSET;
    std::memset(scalar_, 0, sizeof scalar_);
    text_.clear();
}

std::string Value::TypeName(std::int32_t code)
{
    switch (code) {
    case INT8: return "INT8";
    case INT16: return "INT16";
    case INT32: return "INT32";
    case UINT8: return "UINT8";
    case UINT16: return "UINT16";
    case UINT32: return "UINT32";
    case FLOAT: return "FLOAT";
    case DOUBLE: return "DOUBLE";
    case STRING: return "STRING";
    case BOOL: return "BOOL";
    default: return "UNSET";
    }
}

// INT8 and UNSET fall to the default and give the empty text.
std::string Value::ToString() const
{
    switch (type_) {
    case STRING: return text_;
    case BOOL: return scalar_[0] != 0 ? "true" : "false";
    case INT16: return std::to_string(Get<short>());
    case INT32: return std::to_string(Get<int>());
    case UINT16: return std::to_string(Get<unsigned short>());
    case UINT32: return std::to_string(Get<unsigned int>());
    // The byte itself, not its number.
    case UINT8: return std::string(1, static_cast<char>(scalar_[0]));
    case FLOAT: return FormatGeneral(Get<float>());
    case DOUBLE: return FormatGeneral(Get<double>());
    default: return std::string();
    }
}

bool Value::ToBool() const
{
    if (type_ == STRING)
        return text_ == "true" || text_ == "yes" || text_ == "1";
    return scalar_[0] != 0;
}

// The old value is read through Get, so a STRING "12" becomes the number 12. A numeric source is
// not converted numerically: its bytes are reread as the new type, so FLOAT 1.0 turned INT32 holds
// 1065353216, the float's bit pattern.
void Value::ConvertTo(std::int32_t code)
{
    if (code == type_ || code < UNSET || code > BOOL)
        return;
    switch (code) {
    case INT16: Store(INT16, Get<short>()); break;
    case INT32: Store(INT32, Get<int>()); break;
    case UINT8: Store(UINT8, Get<unsigned char>()); break;
    case UINT16: Store(UINT16, Get<unsigned short>()); break;
    case UINT32: Store(UINT32, Get<unsigned int>()); break;
    case FLOAT: Store(FLOAT, Get<float>()); break;
    case DOUBLE: Store(DOUBLE, Get<double>()); break;
    case BOOL: Store(BOOL, Get<bool>()); break;
    case STRING: {
        // The text is taken before Clear wipes the bytes and text that ToString reads from.
        std::string text = ToString();
        Clear();
        text_ = std::move(text);
        break;
    }
    default: break; // UNSET and INT8 keep the stored bytes and text
    }
    type_ = code;
}

// FLOAT and DOUBLE compare as numbers, so 0.0 equals -0.0 and NaN equals nothing. The integer
// types compare only the bytes of their width.
bool Value::operator==(const Value& other) const
{
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case INT16:
    case UINT16: return std::memcmp(scalar_, other.scalar_, 2) == 0;
    case INT32:
    case UINT32: return std::memcmp(scalar_, other.scalar_, 4) == 0;
    case UINT8:
    case BOOL: return scalar_[0] == other.scalar_[0];
    case FLOAT: return Get<float>() == other.Get<float>();
    case DOUBLE: return Get<double>() == other.Get<double>();
    case STRING: return text_ == other.text_;
    default: return false; // UNSET and INT8 equal nothing
    }
}

// Converting the right copy to STRING formats it with ToString, so a STRING left operand meets
// INT32 5 as the text "5". Converting a STRING copy to a number parses it.
template <typename Compare>
bool Value::Ordered(const Value& other, Compare compare) const
{
    Value right = other;
    right.ConvertTo(type_);
    switch (type_) {
    case INT16: return compare(Get<short>(), right.Get<short>());
    case INT32: return compare(Get<int>(), right.Get<int>());
    case UINT8:
    case BOOL: return compare(scalar_[0], right.scalar_[0]);
    case UINT16: return compare(Get<unsigned short>(), right.Get<unsigned short>());
    case UINT32: return compare(Get<unsigned int>(), right.Get<unsigned int>());
    case FLOAT: return compare(Get<float>(), right.Get<float>());
    case DOUBLE: return compare(Get<double>(), right.Get<double>());
    // Byte-wise with unsigned bytes, a proper prefix first.
    case STRING: return compare(text_, right.text_);
    // UNSET and INT8 reach this point after the right copy has already been converted.
    default: throw TypeError();
    }
}

bool Value::operator<(const Value& other) const
{
    return Ordered(other, std::less<>());
}

bool Value::operator<=(const Value& other) const
{
    return Ordered(other, std::less_equal<>());
}

bool Value::operator>(const Value& other) const
{
    return Ordered(other, std::greater<>());
}

bool Value::operator>=(const Value& other) const
{
    return Ordered(other, std::greater_equal<>());
}
