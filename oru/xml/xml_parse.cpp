#include "oru/xml/xml_parse.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "oru/core/log.h"
#include "oru/core/singleton.h"

namespace core {

namespace {

// The depth scan follows the parser's own reading of the bytes closely enough
// never to count less nesting than the parser reaches: where the parser gives
// up, the scan stops too; elsewhere it may count more, never less.
class DepthScan
{
public:
    DepthScan(const char* text, int limit) : p_(text), limit_(limit) {}

    int Run()
    {
        while (deepest_ <= limit_) {
            if (depth_ == 0) {
                // Outside the root only markup follows; text ends the document.
                p_ = SkipBlanks(p_);
                if (*p_ != '<')
                    break;
            } else if (!SkipText()) {
                break;
            }
            if (!Markup())
                break;
        }
        return deepest_;
    }

private:
    static bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    static bool IsNameStart(char c)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        return b >= 127 || std::isalpha(b) || c == '_';
    }
    static bool IsNameChar(char c)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        return b >= 127 || std::isalnum(b) || c == '_' || c == '-' || c == '.' || c == ':';
    }
    static const char* SkipBlanks(const char* p)
    {
        while (*p && IsBlank(*p))
            ++p;
        return p;
    }
    static bool StartsWith(const char* p, const char* tag, bool ignoreCase)
    {
        for (; *tag; ++p, ++tag) {
            if (*p == '\0')
                return false;
            if (ignoreCase ? std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*tag))
                           : *p != *tag)
                return false;
        }
        return true;
    }
    static const char* SkipPast(const char* p, const char* end)
    {
        const char* found = std::strstr(p, end);
        return found ? found + std::strlen(end) : p + std::strlen(p);
    }

    // One character of text or of a quoted value: a numeric character
    // reference runs to the next ';' when only digits stand before it, and
    // the parser steps over everything in between. Null when the parser
    // would refuse it.
    static const char* NextChar(const char* p)
    {
        if (p[0] != '&' || p[1] != '#' || p[2] == '\0')
            return p + 1;
        const bool hex = p[2] == 'x';
        if (hex && p[3] == '\0')
            return nullptr;
        const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
        if (semicolon == nullptr)
            return nullptr;
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q))))
                return nullptr;
        return semicolon + 1;
    }

    // Element text up to the next '<'.
    bool SkipText()
    {
        while (*p_ && *p_ != '<')
            if ((p_ = NextChar(p_)) == nullptr)
                return false;
        return *p_ != '\0';
    }

    // A name, '=' and a value, quoted or bare. Null when the parser would stop.
    static const char* Attribute(const char* p)
    {
        p = SkipBlanks(p);
        if (!IsNameStart(*p))
            return nullptr;
        while (IsNameChar(*p))
            ++p;
        p = SkipBlanks(p);
        if (*p != '=')
            return nullptr;
        p = SkipBlanks(p + 1);
        if (*p == '\0')
            return nullptr;
        if (*p == '\'' || *p == '"') {
            const char quote = *p++;
            while (*p && *p != quote)
                if ((p = NextChar(p)) == nullptr)
                    return nullptr;
            return *p ? p + 1 : nullptr;
        }
        for (; *p && !IsBlank(*p) && *p != '/' && *p != '>'; ++p)
            if (*p == '\'' || *p == '"')
                return nullptr;
        return p;
    }

    // The markup at p_ ('<'); false when the parser would stop here.
    bool Markup()
    {
        const char* p = p_;
        if (StartsWith(p, "<?xml", true))
            return Declaration(p + 5);
        if (StartsWith(p, "<!--", false)) {
            p_ = SkipPast(p + 4, "-->");
            return true;
        }
        if (StartsWith(p, "<![CDATA[", false)) {
            p_ = SkipPast(p + 9, "]]>");
            return true;
        }
        if (p[1] == '/' && depth_ > 0) {
            --depth_;
            p_ = SkipPast(p, ">");
            return true;
        }
        if (p[1] != '!' && IsNameStart(p[1]))
            return StartTag(p + 1);
        p_ = SkipPast(p, ">");
        return true;
    }

    // The parser keeps an element it began, whole or not, one level down.
    bool StartTag(const char* p)
    {
        deepest_ = std::max(deepest_, depth_ + 1);
        while (IsNameChar(*p))
            ++p;
        for (;;) {
            p = SkipBlanks(p);
            if (*p == '\0')
                return false;
            if (*p == '/') {
                if (p[1] != '>')
                    return false;
                p_ = p + 2;
                return true;
            }
            if (*p == '>') {
                ++depth_;
                p_ = p + 1;
                return true;
            }
            if ((p = Attribute(p)) == nullptr)
                return false;
        }
    }

    bool Declaration(const char* p)
    {
        while (*p) {
            if (*p == '>') {
                p_ = p + 1;
                return true;
            }
            p = SkipBlanks(p);
            if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) ||
                StartsWith(p, "standalone", true)) {
                if ((p = Attribute(p)) == nullptr)
                    return false;
            } else {
                while (*p && *p != '>' && !IsBlank(*p))
                    ++p;
            }
        }
        return false;
    }

    const char* p_;
    const int limit_;
    int depth_ = 0;
    int deepest_ = 0;
};

// The text as the parser is given it, followed by spare zero bytes: the
// parser may step a few bytes past the end of an unclosed comment or value.
std::string Clean(const std::string& text)
{
    std::string clean = text.substr(0, text.find('\0'));
    if (clean.compare(0, 3, "\xEF\xBB\xBF") == 0)
        clean.erase(0, 3);
    clean.erase(std::remove(clean.begin(), clean.end(), '\r'), clean.end());
    return clean;
}

} // namespace

int XmlDepth(const std::string& text, int limit)
{
    const std::string clean = Clean(text);
    return DepthScan(clean.c_str(), limit).Run();
}

bool ParseXml(TiXmlDocument& document, const std::string& text)
{
    document.Clear();
    document.ClearError();
    std::string clean = Clean(text);
    if (DepthScan(clean.c_str(), kMaxXmlDepth).Run() > kMaxXmlDepth) {
        Singleton<Log>::Instance()->Printf("Error: %s is nested deeper than %d levels",
                                           document.Value(), kMaxXmlDepth);
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_LEGACY);
        return false;
    }
    clean.append(4, '\0');
    // Handler code in element text keeps its line breaks and indentation.
    TiXmlBase::SetCondenseWhiteSpace(false);
    document.Parse(clean.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (!document.Error() && document.RootElement() == nullptr)
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

} // namespace core
