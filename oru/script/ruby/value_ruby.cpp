/*
 * Wraps a Ruby value as the engine's IValue: constructors adopt or make a value and, when it is
 * not a special constant, register the value_ slot with the collector, which the destructor
 * undoes. The conversions read value_ without raising and map anything that is neither a number
 * nor a String to 0 or empty.
 */
#include "oru/script/ruby/value_ruby.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <ruby.h>

namespace script {

namespace {

// NaN gives 0, and values past either end give that end, so 3e9 becomes 2147483647; the rest
// truncate toward zero, so -2.7 gives -2.
int ClampToInt(double number)
{
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

// Integers and Floats as a double; nothing else is a number here.
bool AsNumber(VALUE value, double* number)
{
    if (RB_FIXNUM_P(value))
        *number = static_cast<double>(FIX2LONG(value));
    else if (RB_FLOAT_TYPE_P(value))
        *number = RFLOAT_VALUE(value);
    else if (RB_TYPE_P(value, T_BIGNUM))
        *number = rb_big2dbl(value);
    else
        return false;
    return true;
}

} // namespace

core::ptr<IValue> ValueRuby::Make(ruby::Value value)
{
    return core::ptr<IValue>(new ValueRuby(value, 0));
}

// The unused int only separates this private constructor from the public ones, such as
// ValueRuby(int).
ValueRuby::ValueRuby(ruby::Value value, int) : value_(value)
{
    Keep();
}

ValueRuby::ValueRuby(int number) : value_(INT2FIX(number)) {}

ValueRuby::ValueRuby(float number) : value_(Qnil)
{
    // A Float may be an immediate value, which Keep skips; RB_GC_GUARD keeps made on the stack
    // until Keep has registered the slot.
    VALUE made = ruby::NewFloat(static_cast<double>(number));
    value_ = made;
    Keep();
    RB_GC_GUARD(made);
}

ValueRuby::ValueRuby(const std::string& text) : value_(Qnil)
{
    // strlen stops at the first zero byte, so a text of a, b, zero, c gives the String "ab".
    const size_t length = std::strlen(text.c_str());
    if (length == 0)
        return;
    // The slot is registered before the String exists, so no collection
    // can come between its making and its keeping.
    registered_ = ruby::RegisterSlot(&value_);
    if (registered_)
        value_ = ruby::NewString(std::string_view(text.data(), length));
}

ValueRuby::~ValueRuby()
{
    if (registered_)
        ruby::UnregisterSlot(&value_);
}

void ValueRuby::Keep()
{
    if (!RB_SPECIAL_CONST_P(value_))
        registered_ = ruby::RegisterSlot(&value_);
}

std::string ValueRuby::ToString()
{
    return ruby::StringBytes(value_);
}

int ValueRuby::ToInt()
{
    if (RB_FIXNUM_P(value_)) {
        // A Fixnum can exceed int where long is 64 bits, so 2^40 gives 2147483647.
        const long number = FIX2LONG(value_);
        if (number < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        if (number > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        return static_cast<int>(number);
    }
    double number = 0.0;
    return AsNumber(value_, &number) ? ClampToInt(number) : 0;
}

float ValueRuby::ToFloat()
{
    double number = 0.0;
    return AsNumber(value_, &number) ? static_cast<float>(number) : 0.0f;
}

bool ValueRuby::ToBool()
{
    return value_ != Qfalse && value_ != INT2FIX(0);
}

} // namespace script
