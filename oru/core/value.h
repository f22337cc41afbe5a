// The small tagged value that carries settings, options, context entries,
// window properties and script arguments. Text read from files stays a
// STRING and is parsed when a reader asks for a number; any other type is
// read by taking its stored bytes as the wanted type, with no conversion.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

class Value {
public:
    enum Type : std::int32_t {
        UNSET = 0,
        INT8 = 1,
        INT16 = 2,
        INT32 = 3,
        UINT8 = 4,
        UINT16 = 5,
        UINT32 = 6,
        FLOAT = 7,
        DOUBLE = 8,
        STRING = 9,
        BOOL = 10,
    };

    // Thrown by the orderings when the operands cannot be ordered.
    class TypeError : public std::logic_error {
    public:
        TypeError() : std::logic_error("wrong Value::type") {}
    };

    Value() = default;
    Value(const bool& value) { Store(BOOL, value); }
    Value(const short& value) { Store(INT16, value); }
    Value(const int& value) { Store(INT32, value); }
    Value(const unsigned char& value) { Store(UINT8, value); }
    Value(const unsigned short& value) { Store(UINT16, value); }
    Value(const unsigned int& value) { Store(UINT32, value); }
    Value(const float& value) { Store(FLOAT, value); }
    Value(const double& value) { Store(DOUBLE, value); }
    Value(const std::string& text) : type_(STRING), text_(text) {}
    // A character pointer would silently become a BOOL; build a string first.
    Value(const char*) = delete;

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    // A scalar assignment replaces the whole value: no bytes or text of an
    // earlier value survive it.
    Value& operator=(const bool& value) { return Store(BOOL, value); }
    Value& operator=(const short& value) { return Store(INT16, value); }
    Value& operator=(const int& value) { return Store(INT32, value); }
    Value& operator=(const unsigned char& value) { return Store(UINT8, value); }
    Value& operator=(const unsigned short& value) { return Store(UINT16, value); }
    Value& operator=(const unsigned int& value) { return Store(UINT32, value); }
    Value& operator=(const float& value) { return Store(FLOAT, value); }
    Value& operator=(const double& value) { return Store(DOUBLE, value); }
    Value& operator=(const char*) = delete;

    void Clear();

    std::int32_t GetType() const { return type_; }
    std::string TypeName() const { return TypeName(type_); }
    // The name of any code; codes outside the table are "UNSET".
    static std::string TypeName(std::int32_t code);

    std::string ToString() const;
    bool ToBool() const;
    bool AsBool() const { return ToBool(); }

    // A STRING is parsed as T (C locale stream rules); any other type gives
    // its first sizeof(T) stored bytes taken as T.
    template <typename T>
    T Get() const;

    std::uint32_t AsUInt32() const { return Get<unsigned int>(); }
    std::int32_t AsInt32() const { return Get<int>(); }
    float AsFloat() const { return Get<float>(); }
    double AsDouble() const { return Get<double>(); }
    std::uint16_t AsUInt16() const { return Get<unsigned short>(); }
    std::int16_t AsInt16() const { return Get<short>(); }
    std::uint8_t AsUInt8() const { return Get<unsigned char>(); }

    // Changes the value in place to the given type; codes outside the
    // table, and the current type, change nothing.
    void ConvertTo(std::int32_t code);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    // The right operand is first converted to the left one's type. UNSET
    // and INT8 cannot be ordered: these throw TypeError.
    bool operator<(const Value& other) const;
    bool operator<=(const Value& other) const;
    bool operator>(const Value& other) const;
    bool operator>=(const Value& other) const;

private:
    template <typename T>
    static constexpr bool kReadable =
        std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, float> ||
        std::is_same_v<T, unsigned char> || std::is_same_v<T, int> ||
        std::is_same_v<T, unsigned int> || std::is_same_v<T, short> ||
        std::is_same_v<T, unsigned short>;

    template <typename T>
    Value& Store(Type type, const T& value)
    {
        type_ = type;
        std::memset(scalar_, 0, sizeof scalar_);
        std::memcpy(scalar_, &value, sizeof value);
        text_.clear();
        return *this;
    }

    template <typename T>
    T ParseText() const;

    template <typename Compare>
    bool Ordered(const Value& other, Compare compare) const;

    std::int32_t type_ = UNSET;
    unsigned char scalar_[8] = {};
    std::string text_;
};

template <typename T>
T Value::Get() const
{
    static_assert(kReadable<T>, "Value::Get reads bool, double, float, unsigned char, int, "
                                "unsigned int, short and unsigned short only");
    if (type_ == STRING)
        return ParseText<T>();
    if constexpr (std::is_same_v<T, bool>) {
        return scalar_[0] != 0;
    } else {
        T out;
        std::memcpy(&out, scalar_, sizeof out);
        return out;
    }
}

extern template bool Value::ParseText<bool>() const;
extern template double Value::ParseText<double>() const;
extern template float Value::ParseText<float>() const;
extern template unsigned char Value::ParseText<unsigned char>() const;
extern template int Value::ParseText<int>() const;
extern template unsigned int Value::ParseText<unsigned int>() const;
extern template short Value::ParseText<short>() const;
extern template unsigned short Value::ParseText<unsigned short>() const;
