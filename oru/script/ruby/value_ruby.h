// A script value of the Ruby engine. The interpreter object it refers to is
// kept from the collector while the value exists.
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/script/i_engine.h"
#include "oru/script/ruby/ruby_glue.h"

namespace script {

class ValueRuby : public IValue
{
public:
    // The interpreter value unchanged; the caller keeps it alive until then.
    static core::ptr<IValue> Make(ruby::Value value);

    // An Integer.
    explicit ValueRuby(int number);
    // A Float of the number widened to double precision.
    explicit ValueRuby(float number);
    // nil for the empty text, else a String of the text up to its first
    // zero byte.
    explicit ValueRuby(const std::string& text);
    ~ValueRuby() override;
    ValueRuby(const ValueRuby&) = delete;
    ValueRuby& operator=(const ValueRuby&) = delete;

    // The bytes of a String, zero bytes included; empty for anything else.
    std::string ToString() override;
    // Integers clamped to the int range, Floats truncated; 0 for the rest.
    int ToInt() override;
    // Integers and Floats; 0 for the rest.
    float ToFloat() override;
    // False for false and the integer 0; true for every other value, nil too.
    bool ToBool() override;

    ruby::Value Get() const { return value_; }

private:
    explicit ValueRuby(ruby::Value value, int);
    void Keep();

    ruby::Value value_;
    bool registered_ = false;
};

} // namespace script
