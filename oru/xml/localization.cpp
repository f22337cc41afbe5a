/*
 * Fills three key-to-text tables from a localization XML file and answers lookups in them. Load
 * walks the document's child tables by element name and ReadTable copies their entries; each
 * getter falls back to the key on a miss. LoadLanguage checks the language name before it builds
 * the file path.
 */
#include "oru/xml/localization.h"

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/xml/xml_cache.h"

namespace gui {

namespace {

// Adds every child element carrying both attributes; later keys replace
// earlier ones.
void ReadTable(const TiXmlElement* table, const char* value_attribute,
               std::map<std::string, std::string>& into)
{
    for (const TiXmlElement* entry = table->FirstChildElement(); entry != nullptr;
         entry = entry->NextSiblingElement()) {
        const char* key = entry->Attribute("key");
        const char* value = entry->Attribute(value_attribute);
        if (key != nullptr && value != nullptr)
            into[key] = value;
    }
}

std::string Lookup(const std::map<std::string, std::string>& table, const std::string& key)
{
    auto found = table.find(key);
    return found != table.end() ? found->second : key;
}

} // namespace

void Localization::Load(const std::string& file_name)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    messages_.clear();
    // It names the fonts: without it no button has one.
    const core::ptr<TiXmlDocument> document = core::ReadDocument(file_name, "localization");
    if (!document)
        return;
    const TiXmlElement* root = document->FirstChildElement("localization");
    if (root == nullptr)
        return;
    // Table names are matched exactly, and any other element is skipped. Messages take their text
    // from the msg attribute; fonts and textures take theirs from name.
    for (const TiXmlElement* table = root->FirstChildElement(); table != nullptr;
         table = table->NextSiblingElement()) {
        const std::string name = table->Value();
        if (name == "messages")
            ReadTable(table, "msg", messages_);
        else if (name == "fonts")
            ReadTable(table, "name", fonts_);
        else if (name == "textures")
            ReadTable(table, "name", textures_);
    }
    log->Printf("localization successfully loaded");
}

bool Localization::IsValidLanguage(const std::string& language)
{
    // Only these bytes pass, so a name such as "../x" is refused and the path stays one file
    // inside data/i18n/.
    if (language.empty() || language.size() > 16)
        return false;
    for (unsigned char c : language) {
        const bool ascii_alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ascii_alnum && c != '_' && c != '-')
            return false;
    }
    return true;
}

void Localization::LoadLanguage(const std::string& language)
{
    if (!IsValidLanguage(language)) {
        core::Singleton<core::Log>::Instance()->Printf("Bad language name, no translation loaded: %s",
                                                       language.c_str());
        return;
    }
    Load("data/i18n/" + language + ".xml");
}

std::string Localization::GetMessage(const std::string& key) const
{
    // Example: " title " finds the entry for "title", but a miss answers " title " with its blanks
    // kept; the font and texture lookups do not trim.
    auto found = messages_.find(core::Trim(key));
    return found != messages_.end() ? found->second : key;
}

std::string Localization::GetFontName(const std::string& key) const
{
    return Lookup(fonts_, key);
}

std::string Localization::GetTextureName(const std::string& key) const
{
    return Lookup(textures_, key);
}

} // namespace gui
