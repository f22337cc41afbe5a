// The stream form of core::Options, kept with the streams: the core runtime
// sits below them and builds without them.
#include <cstdint>
#include <string>
#include <utility>

#include "oru/core/options.h"
#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"

namespace core {

bool Options::ReadBinary(const core::ptr<io::IStream>& stream)
{
    values_.clear();
    bool ok = true;
    const std::int32_t count = io::ReadInt(stream, &ok);
    if (!ok || count < 0)
        return false;
    // Every entry costs at least eight bytes, so a damaged count ends at the
    // first failed read instead of looping on empty texts.
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = io::ReadString(stream, &ok);
        std::string text = io::ReadString(stream, &ok);
        if (!ok)
            return false;
        values_[std::move(name)] = Value(text);
    }
    return true;
}

void Options::WriteBinary(const core::ptr<io::IStream>& stream) const
{
    io::WriteInt(stream, static_cast<std::int32_t>(values_.size()));
    for (const auto& [name, value] : values_) {
        io::WriteString(stream, name);
        io::WriteString(stream, value.ToString());
    }
}

} // namespace core
