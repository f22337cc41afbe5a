// The translation tables: message texts, font file names and texture file
// names by key. Every lookup falls back to its key, so without a table the
// game shows its keys and loads files under their own names.
#pragma once

#include <map>
#include <string>

namespace gui {

class Localization {
public:
    // Reads a translation file through the document cache. Empties the
    // message table first; fonts and textures are added to. A file that is
    // there but does not parse is told to the failure channel.
    void Load(const std::string& file_name);
    // Loads "data/i18n/" + language + ".xml" when the language name is 1 to
    // 16 letters, digits, '_' or '-'; otherwise logs one line and loads
    // nothing.
    void LoadLanguage(const std::string& language);
    static bool IsValidLanguage(const std::string& language);

    // The key is trimmed of blanks for the lookup; a miss answers it as passed.
    std::string GetMessage(const std::string& key) const;
    std::string GetFontName(const std::string& key) const;
    std::string GetTextureName(const std::string& key) const;

private:
    std::map<std::string, std::string> messages_;
    std::map<std::string, std::string> fonts_;
    std::map<std::string, std::string> textures_;
};

} // namespace gui
