#include "oru/audio/set_volume_functor.h"

#include <cstdint>

#include "oru/audio/device.h"
#include "oru/core/context.h"
#include "oru/core/value.h"

namespace audio {

namespace {

// A value's number whatever its stored type: texts are parsed, integers and
// reals taken by value, never by reading their bytes as another type.
double NumberOf(const Value& value)
{
    switch (value.GetType()) {
    case Value::INT8:
        return static_cast<std::int8_t>(value.AsUInt8());
    case Value::INT16:
        return value.AsInt16();
    case Value::INT32:
        return value.AsInt32();
    case Value::UINT8:
        return value.AsUInt8();
    case Value::UINT16:
        return value.AsUInt16();
    case Value::UINT32:
        return value.AsUInt32();
    case Value::FLOAT:
        return value.AsFloat();
    case Value::DOUBLE:
    case Value::STRING:
        return value.AsDouble();
    case Value::BOOL:
        return value.AsBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

} // namespace

void SetVolumeFunctor::operator()()
{
    const Value argument = core::Singleton<core::Context>::Instance()->Get("$");
    core::Singleton<Device>::Instance()->SetVolume(float(NumberOf(argument)));
}

std::unique_ptr<core::Functor> SetVolumeFunctor::Create(const std::string&)
{
    return std::make_unique<SetVolumeFunctor>();
}

} // namespace audio
