#include "app/web_links.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "oru/core/context.h"
#include "oru/core/singleton.h"

namespace {

// One address the shell can be given: "http://" or "https://" (any case)
// and more, printable characters only.
bool IsWebAddress(const std::string& text)
{
    const auto starts = [&text](const std::string& prefix) {
        if (text.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
                return false;
        return true;
    };
    if (!starts("http://") && !starts("https://"))
        return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

} // namespace

bool ShortcutLeadsSomewhere(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // A shortcut is a few lines; a longer file is not one.
    constexpr size_t kLimit = 64 * 1024;
    std::string text(kLimit + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kLimit)
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 4, "URL=") == 0)
            return IsWebAddress(line.substr(4));
    }
    return false;
}

void PublishWebLinks()
{
    core::Context* data = core::Singleton<core::Context>::Instance();
    data->Set("link.play_url", Value(std::string(ShortcutLeadsSomewhere("play.url") ? "1" : "0")));
    data->Set("link.website_url", Value(std::string(ShortcutLeadsSomewhere("website.url") ? "1" : "0")));
}
