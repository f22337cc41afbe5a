#include "oru/core/options.h"

#include <cstring>

#include <tinyxml.h>

#include "oru/core/text.h"
#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"

namespace core {


Options::Options(const TiXmlElement* element)
{
    Read(element);
}

Value Options::Get(const std::string& name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? Value() : found->second;
}

void Options::Set(const std::string& name, const Value& value)
{
    values_[name] = value;
}

void Options::Read(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "option") != 0)
            continue;
        const char* name = child->Attribute("name");
        const char* value = child->Attribute("value");
        if (name == nullptr || value == nullptr)
            continue;
        values_.emplace(name, Value(std::string(value)));
    }
}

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

std::string Options::ToXml() const
{
    std::string xml = "<options>\n";
    for (const auto& [name, value] : values_)
        xml += "<option name=\"" + EscapeXml(name) + "\" value=\"" + EscapeXml(value.ToString()) + "\"/>\n";
    xml += "</options>\n";
    return xml;
}

} // namespace core
