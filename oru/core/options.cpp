/*
 * Keeps a map from option name to Value, filled by Set or from an XML element's option children,
 * and written back as an XML block. Get answers a copy, or a default-constructed Value when the
 * name is absent.
 */
#include "oru/core/options.h"

#include <cstring>

#include <tinyxml.h>

#include "oru/core/text.h"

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
        // Element names are compared case-sensitively, and any child not named "option" is
        // skipped.
        if (std::strcmp(child->Value(), "option") != 0)
            continue;
        const char* name = child->Attribute("name");
        const char* value = child->Attribute("value");
        if (name == nullptr || value == nullptr)
            continue;
        // emplace never overwrites, so a name already present, whether from an earlier child or an
        // earlier Set, keeps its value.
        values_.emplace(name, Value(std::string(value)));
    }
}

std::string Options::ToXml() const
{
    std::string xml = "<options>\n";
    // The map iterates in key order, and every value is turned into text before escaping.
    for (const auto& [name, value] : values_)
        xml += "<option name=\"" + EscapeXml(name) + "\" value=\"" + EscapeXml(value.ToString()) + "\"/>\n";
    xml += "</options>\n";
    return xml;
}

} // namespace core
