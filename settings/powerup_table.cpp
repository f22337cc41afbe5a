/*
 * Holds the power-up kinds read from XML as definitions keyed by name and hands out shared handles
 * to them. A function pointer kept at file scope runs from the constructor, so a hook set before a
 * table is made runs once for each table made.
 */
#include "settings/powerup_table.h"

#include <cstring>

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/xml/xml_cache.h"

namespace {

// Shared by every table; nullptr means the constructor calls nothing.
PowerupTable::CreationHook g_creationHook = nullptr;

} // namespace

void PowerupTable::SetCreationHook(CreationHook hook)
{
    g_creationHook = hook;
}

PowerupTable::PowerupTable()
{
    if (g_creationHook != nullptr)
        g_creationHook();
}

void PowerupTable::LoadTable(const std::string& fileName)
{
    // A missing or unparsable document ends the load and leaves the table as it was.
    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "powerup table");
    if (!document)
        return;
    // Only a root named "powerups" and its children named "powerup" are read; other elements are
    // skipped.
    const TiXmlElement* root = document->FirstChildElement("powerups");
    if (root == nullptr)
        return;
    for (const TiXmlElement* kind = root->FirstChildElement("powerup"); kind != nullptr;
         kind = kind->NextSiblingElement("powerup")) {
        const core::ptr<PowerupDefinition> definition(new PowerupDefinition(kind));
        // Assignment rather than insert lets a later kind of the same name replace the earlier
        // one.
        kinds_[definition->GetName()] = definition;
    }
}

core::ptr<PowerupDefinition> PowerupTable::Get(const std::string& name) const
{
    const auto found = kinds_.find(name);
    return found == kinds_.end() ? core::ptr<PowerupDefinition>() : found->second;
}

std::vector<std::string> PowerupTable::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(kinds_.size());
    for (const auto& entry : kinds_)
        names.push_back(entry.first);
    return names;
}
