#include "oru/xml/xml_parse.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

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

// The text up to its first zero byte, without a byte-order mark or
// carriage returns.
std::string Clean(const std::string& text)
{
    std::string clean = text.substr(0, text.find('\0'));
    if (clean.compare(0, 3, "\xEF\xBB\xBF") == 0)
        clean.erase(0, 3);
    clean.erase(std::remove(clean.begin(), clean.end(), '\r'), clean.end());
    return clean;
}

// The Windows-1252 byte of a character above 255, 0 when it has none: the
// characters of 128 to 159 in that code page.
unsigned char SingleByteOf(uint64_t code)
{
    static const struct
    {
        uint16_t code;
        unsigned char byte;
    } kTable[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const auto& entry : kTable)
        if (entry.code == code)
            return entry.byte;
    return 0;
}

// Documents are read one byte per character, so the parser cuts a character
// reference above 255 to its low byte. Such a reference becomes one to its
// Windows-1252 byte where it has one, else "?"; comments and CDATA sections,
// where references are not read, stay as they are. Counts the "?" made.
int MapWideReferences(std::string& text)
{
    int unmapped = 0;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 4, "<!--") == 0 || text.compare(i, 9, "<![CDATA[") == 0) {
            const bool comment = text[i + 1] == '!' && text[i + 2] == '-';
            const size_t end = text.find(comment ? "-->" : "]]>", i);
            const size_t stop = end == std::string::npos ? text.size() : end + 3;
            out.append(text, i, stop - i);
            i = stop;
            continue;
        }
        if (text.compare(i, 2, "&#") != 0) {
            out += text[i++];
            continue;
        }
        const bool hex = i + 2 < text.size() && text[i + 2] == 'x';
        size_t j = i + (hex ? 3 : 2);
        uint64_t code = 0;
        const size_t first = j;
        for (; j < text.size(); ++j) {
            const unsigned char c = static_cast<unsigned char>(text[j]);
            const int digit = std::isdigit(c) ? c - '0' : hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1;
            if (digit < 0)
                break;
            code = std::min<uint64_t>(code * (hex ? 16 : 10) + uint64_t(digit), uint64_t(1) << 32);
        }
        if (j == first || j >= text.size() || text[j] != ';' || code <= 255) {
            out += text[i++];  // not a reference this pass changes: the parser judges it
            continue;
        }
        if (const unsigned char byte = SingleByteOf(code)) {
            out += "&#" + std::to_string(int(byte)) + ";";
        } else {
            out += '?';
            ++unmapped;
        }
        i = j + 1;
    }
    text.swap(out);
    return unmapped;
}

// The text exactly as the parser is given it, bar the spare zero bytes: the
// depth is counted on this, since mapping a reference can change how the
// parser reads the markup after it. *unmapped counts the "?" made.
std::string ParserText(const std::string& text, int* unmapped)
{
    std::string clean = Clean(text);
    *unmapped = MapWideReferences(clean);
    return clean;
}

} // namespace

int XmlDepth(const std::string& text, int limit)
{
    int unmapped = 0;
    const std::string clean = ParserText(text, &unmapped);
    return DepthScan(clean.c_str(), limit).Run();
}

bool ParseXml(TiXmlDocument& document, const std::string& text)
{
    document.Clear();
    document.ClearError();
    int unmapped = 0;
    std::string clean = ParserText(text, &unmapped);
    if (unmapped != 0)
        Singleton<Log>::Instance()->Printf("Error: %s has characters with no single-byte form, read as ?",
                                           document.Value());
    if (DepthScan(clean.c_str(), kMaxXmlDepth).Run() > kMaxXmlDepth) {
        Singleton<Log>::Instance()->Printf("Error: %s is nested deeper than %d levels",
                                           document.Value(), kMaxXmlDepth);
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_LEGACY);
        return false;
    }
    // The parser may step a few bytes past the end of an unclosed comment or
    // value.
    clean.append(4, '\0');
    // Handler code in element text keeps its line breaks and indentation.
    TiXmlBase::SetCondenseWhiteSpace(false);
    document.Parse(clean.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (!document.Error() && document.RootElement() == nullptr)
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

} // namespace core
