/*
 * Reads power-up kinds from TinyXML elements. Each "level" element becomes a PowerupLevel, and its
 * position in the kind is its level number. Lookups past the last level answer fixed fallbacks
 * (price 0, an UNSET option, 1000 ms), so callers may pass any level.
 */
#include "settings/powerup_definition.h"

#include <tinyxml.h>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"

PowerupLevel::PowerupLevel(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    options_.Read(element);
    if (const char* price = element->Attribute("price"))
        price_ = core::ToUInt(price);
    const TiXmlElement* times = element->FirstChildElement("filling_time");
    if (times == nullptr)
        return;
    for (const TiXmlElement* entry = times->FirstChildElement("level"); entry != nullptr;
         entry = entry->NextSiblingElement("level")) {
        // An entry without its time would make the level fill at once.
        const char* time = entry->Attribute("time");
        // The entry is skipped rather than stored, so the entries after it move down one index.
        if (time == nullptr) {
            core::Singleton<core::Log>::Instance()->Print(
                "Error loading powerup table: a filling time without \"time\" is skipped");
            continue;
        }
        fillingTimes_.push_back(core::ToUInt(time));
    }
}

std::uint32_t PowerupLevel::GetFillingTime(std::uint32_t index) const
{
    // With times {3000, 2000}, index 1 answers 2000, and index 5 also answers 2000 from the last
    // entry.
    if (index < fillingTimes_.size())
        return fillingTimes_[index];
    if (fillingTimes_.empty())
        return kDefaultFillingTime;
    return fillingTimes_.back();
}

PowerupDefinition::PowerupDefinition(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* name = element->Attribute("name"))
        name_ = name;
    // Levels are appended in document order, so the first "level" element is level 0.
    for (const TiXmlElement* level = element->FirstChildElement("level"); level != nullptr;
         level = level->NextSiblingElement("level"))
        levels_.emplace_back(level);
}

std::uint32_t PowerupDefinition::GetLevelPrice(std::uint32_t level) const
{
    return level < levels_.size() ? levels_[level].GetPrice() : 0;
}

Value PowerupDefinition::GetLevelOption(std::uint32_t level, const std::string& key) const
{
    return level < levels_.size() ? levels_[level].GetOptions().Get(key) : Value();
}

std::uint32_t PowerupDefinition::GetFillingTime(std::uint32_t level, std::uint32_t boughtLevel) const
{
    if (level >= levels_.size())
        return PowerupLevel::kDefaultFillingTime;
    // Level 1 with bought level 3 reads entry 2. Bought level 0 with level 1 wraps to 4294967295
    // and so reads the last entry.
    return levels_[level].GetFillingTime(boughtLevel - level);
}
