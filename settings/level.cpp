/*
 * Reads levels and their bonus records from TinyXML elements and writes them back as XML text.
 * Each reader starts from the member defaults and overwrites only the attributes that are present,
 * so a missing attribute keeps its default. A level's options are read and written by the
 * core::Options base. Its bonuses are kept in a map by name, which decides both duplicates and the
 * order in which they are written.
 */
#include "settings/level.h"

#include <cstring>

#include <tinyxml.h>

#include "oru/core/text.h"
#include "settings/level_set.h"

namespace {

std::string Attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + core::EscapeXml(value) + "\"";
}

std::string Attribute(const std::string& name, std::uint32_t value)
{
    return " " + name + "=\"" + std::to_string(value) + "\"";
}

void ReadUInt(const TiXmlElement* element, const char* name, std::uint32_t* out)
{
    // An absent attribute leaves *out untouched, which is how the member defaults survive a sparse
    // element.
    if (const char* text = element->Attribute(name))
        *out = core::ToUInt(text);
}

void ReadFloat(const TiXmlElement* element, const char* name, float* out)
{
    if (const char* text = element->Attribute(name))
        *out = core::ToFloat(text);
}

} // namespace

LevelBonus::LevelBonus(const std::string& name, std::uint32_t prob, std::uint32_t delay)
    : name_(name), prob_(prob), delay_(delay)
{
}

LevelBonus::LevelBonus(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* name = element->Attribute("name"))
        name_ = name;
    ReadUInt(element, "prob", &prob_);
    ReadUInt(element, "delay", &delay_);
}

std::string LevelBonus::ToXml() const
{
    return "<bonus" + Attribute("name", name_) + Attribute("prob", prob_) + Attribute("delay", delay_) +
           " />";
}

Level::Level(const TiXmlElement* element, LevelSet* set)
{
    if (element == nullptr)
        return;
    // id_ starts at -1 and goes through unsigned and back, so a level without "id" comes out as -1
    // again.
    std::uint32_t id = static_cast<std::uint32_t>(id_);
    ReadUInt(element, "id", &id);
    id_ = static_cast<std::int32_t>(id);
    ReadUInt(element, "uid", &uid_);
    ReadUInt(element, "revision", &revision_);
    if (const char* name = element->Attribute("name"))
        name_ = name;
    // This runs after "uid" is read, so a stored uid is kept. Only a zero uid draws a fresh one,
    // and only when a set is passed; a reader that passes no set leaves 0.
    if (uid_ == 0 && set != nullptr)
        uid_ = set->NextUid();

    Read(element->FirstChildElement("options"));
    if (const TiXmlElement* bonuses = element->FirstChildElement("bonuses")) {
        for (const TiXmlElement* bonus = bonuses->FirstChildElement("bonus"); bonus != nullptr;
             bonus = bonus->NextSiblingElement("bonus")) {
            const LevelBonus record(bonus);
            // The key is the record's own name, so a later bonus with the same name replaces an
            // earlier one, and a bonus without "name" lands under "unknown".
            bonuses_[record.GetName()] = record;
        }
    }
    // Each of the eight coordinates is read on its own; one that is missing keeps its current
    // value, 0 for a new level.
    if (const TiXmlElement* map = element->FirstChildElement("map_tc")) {
        ReadFloat(map, "x0", &quad_.x0);
        ReadFloat(map, "y0", &quad_.y0);
        ReadFloat(map, "x1", &quad_.x1);
        ReadFloat(map, "y1", &quad_.y1);
        ReadFloat(map, "x2", &quad_.x2);
        ReadFloat(map, "y2", &quad_.y2);
        ReadFloat(map, "x3", &quad_.x3);
        ReadFloat(map, "y3", &quad_.y3);
    }
}

LevelBonus Level::GetBonus(const std::string& name) const
{
    const auto found = bonuses_.find(name);
    // A copy is answered, so a change reaches the level only through SetBonus.
    return found == bonuses_.end() ? LevelBonus() : found->second;
}

void Level::SetBonus(const std::string& name, const LevelBonus& bonus)
{
    bonuses_[name] = bonus;
}

std::string Level::ToXml() const
{
    // The id is signed, so it is written through IntToString; a level read without an id writes
    // -1.
    std::string xml = "<level id=\"" + core::IntToString(id_) + "\"" + Attribute("name", name_) +
                      Attribute("uid", uid_) + Attribute("revision", revision_) + ">\n";
    xml += core::Options::ToXml();
    xml += "<bonuses>\n";
    // Map order: bonuses are written sorted by name, not in the order they were read.
    for (const auto& [name, bonus] : bonuses_)
        xml += bonus.ToXml() + "\n";
    xml += "</bonuses>\n";
    xml += "</level>\n";
    return xml;
}
