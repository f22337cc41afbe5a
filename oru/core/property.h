// Named window properties that scripts read and write as values.
#pragma once

#include <cstddef>

#include "oru/core/value.h"

namespace core {

class BaseProperty {
public:
    virtual ~BaseProperty() = default;
    virtual Value Get() const = 0;
    virtual void Set(const Value& value) = 0;
};

// Reads through a getter and writes through a setter of the owning object.
// Without a getter the property reads as UNSET; without a setter writes are
// ignored. The owner is not held alive.
template <class T>
class Property : public BaseProperty {
public:
    using Getter = Value (T::*)();
    using ConstGetter = Value (T::*)() const;
    using Setter = void (T::*)(const Value&);

    Property(T* object, Getter getter, Setter setter)
        : object_(object), getter_(getter), setter_(setter)
    {
    }
    Property(T* object, ConstGetter getter, Setter setter)
        : object_(object), const_getter_(getter), setter_(setter)
    {
    }
    // A write-only property.
    Property(T* object, std::nullptr_t, Setter setter) : object_(object), setter_(setter) {}

    Value Get() const override
    {
        if (object_ == nullptr)
            return Value();
        if (getter_ != nullptr)
            return (object_->*getter_)();
        if (const_getter_ != nullptr)
            return (object_->*const_getter_)();
        return Value();
    }

    void Set(const Value& value) override
    {
        if (object_ != nullptr && setter_ != nullptr)
            (object_->*setter_)(value);
    }

private:
    T* object_;
    Getter getter_ = nullptr;
    ConstGetter const_getter_ = nullptr;
    Setter setter_;
};

} // namespace core
