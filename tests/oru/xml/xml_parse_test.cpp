/*
 * Tests for core::ParseXml and core::XmlDepth. ParseXml fills a TiXmlDocument from text and reads
 * bytes one for one whatever the declared encoding. It maps numeric character references to a
 * single byte or '?', treats a text with no root element as an error, and refuses nesting deeper
 * than core::kMaxXmlDepth before it parses. XmlDepth is the nesting scan behind that refusal. The
 * last two tests parse with TinyXML directly or through ParseXml, and require the scan never to
 * report less depth than the tree actually built. Two helpers build nested markup and measure
 * element depth.
 */
#include "oru/xml/xml_parse.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

// Repeats open depth times, then close depth times. For example, Nested(2, "<a>", "</a>") gives
// "<a><a></a></a>".
std::string Nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// How deep the elements the parser built go.
int TreeDepth(const TiXmlNode* node)
{
    // Counts element levels below node and skips text, comments and other non-element children. A
    // document holding <a><b/></a> gives 2.
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToElement() != nullptr)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

TEST(ParseXml, EightBitTextIsReadByteForByteWhateverTheDeclarationSays)
{
    // The same high bytes appear after a UTF-8 declaration, after a byte-order mark, and after an
    // ISO-8859-1 declaration with CR LF. Each parse must keep them unchanged.
    const std::string texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"Caf\xE9\">\xE9t\xE9</a>",
        "\xEF\xBB\xBF<a v=\"Caf\xE9\">\xE9t\xE9</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a v=\"Caf\xE9\">\xE9t\xE9</a>",
    };
    for (const std::string& text : texts) {
        TiXmlDocument document("cafe");
        ASSERT_TRUE(core::ParseXml(document, text)) << text << ": " << document.ErrorDesc();
        EXPECT_EQ(std::string(document.RootElement()->Attribute("v")), "Caf\xE9");
        EXPECT_EQ(std::string(document.RootElement()->GetText()), "\xE9t\xE9");
    }
}

TEST(ParseXml, WideCharacterReferencesBecomeTheirSingleByteOrAQuestionMark)
{
    // Each case lists the expected attribute value, the text children joined together, and how
    // many times the '?' log line must appear.
    struct Case
    {
        const char* text;
        const char* value;
        const char* element;
        int logged;
    } cases[] = {
        {"<a v='&#8364;5'>&#x2122;&#x201c;</a>", "\x80" "5", "\x99\x93", 0},
        {"<a v='&#233;&#65;'>&#x17E;&#376;</a>", "\xE9" "A", "\x9E\x9F", 0},
        // No single byte: "?", one log line for the document however many there are.
        {"<a v='&#x4E2D;&#1234;'>&#128512;x&#99999999999999;</a>", "??", "?x?", 1},
        // Comments and CDATA keep their text as written.
        {"<a v='&#8364;'><!-- &#8364; --><![CDATA[&#8364;]]></a>", "\x80", "&#8364;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::LogCapture log;
        TiXmlDocument document("refs");
        ASSERT_TRUE(core::ParseXml(document, c.text)) << document.ErrorDesc();
        EXPECT_EQ(std::string(document.RootElement()->Attribute("v")), c.value);
        std::string text;
        // Only text children are joined, so the comment node is left out while the CDATA text
        // counts.
        for (const TiXmlNode* child = document.RootElement()->FirstChild(); child; child = child->NextSibling())
            if (child->ToText() != nullptr)
                text += child->Value();
        EXPECT_EQ(text, c.element);
        int lines = 0;
        for (const std::string& line : log.Lines())
            lines += line == "Error: refs has characters with no single-byte form, read as ?";
        EXPECT_EQ(lines, c.logged);
    }
}

TEST(ParseXml, TextEndingInsideAMultiByteCharacterIsAnErrorNotAnOverRead)
{
    // Each text stops inside a multi-byte sequence, an unfinished reference, or an open comment or
    // CDATA section. Each must fail with the error flag set.
    for (const std::string text : {"<?xml version=\"1.0\"?><a v=\"\xE2", "\xEF\xBB\xBF<a>\xF0",
                                   "\xEF\xBB\xBF<a v='&#x", "<a><!-- \xE2", "<a><![CDATA[\xE2"}) {
        TiXmlDocument document("cut");
        EXPECT_FALSE(core::ParseXml(document, text)) << text;
        EXPECT_TRUE(document.Error());
    }
}

TEST(ParseXml, DocumentsWithoutARootElementAreErrors)
{
    // The inputs are: empty text, a lone comment, a DOCTYPE with an internal subset before <a/>,
    // text with zero bytes between characters (with and without a leading FF FE pair), and plain
    // text. None of them may yield a root.
    const std::string texts[] = {
        "",
        "<!-- only a comment -->",
        "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a/>",
        std::string("\xFF\xFE<\0a\0/\0>\0", 10),
        std::string("<\0a\0/\0>\0", 8),
        "plain text",
    };
    for (const std::string& text : texts) {
        TiXmlDocument document("empty");
        EXPECT_FALSE(core::ParseXml(document, text)) << text;
        EXPECT_TRUE(document.Error());
        // No partial tree is left behind after any of these failures.
        EXPECT_EQ(document.RootElement(), nullptr);
    }
}

TEST(ParseXml, AReusedDocumentHoldsOnlyTheLastText)
{
    TiXmlDocument document("again");
    ASSERT_TRUE(core::ParseXml(document, "<a/>"));
    // The failed parse in between carries nothing over. After the third parse, 'c' is the only
    // top-level element.
    EXPECT_FALSE(core::ParseXml(document, "<b>"));
    ASSERT_TRUE(core::ParseXml(document, "<c/>"));
    EXPECT_EQ(std::string(document.RootElement()->Value()), "c");
    EXPECT_EQ(document.RootElement()->NextSibling(), nullptr);
}

TEST(ParseXml, NestingUpToTheLimitParses)
{
    TiXmlDocument document("deep");
    // Every level carries an attribute, so the scan must step over attribute text. Exactly
    // kMaxXmlDepth levels is still accepted.
    ASSERT_TRUE(core::ParseXml(document, Nested(core::kMaxXmlDepth, "<a x='1'>", "</a>")))
        << document.ErrorDesc();
    EXPECT_EQ(TreeDepth(&document), core::kMaxXmlDepth);
}

TEST(ParseXml, DeeperNestingIsRefusedBeforeParsing)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case goes past the limit while attribute values, quotes of either kind, text, entities,
    // comments, CDATA or a prolog could mislead a simple scan.
    const Case cases[] = {
        {"one past the limit", Nested(core::kMaxXmlDepth + 1, "<a>", "</a>")},
        {"fifty thousand, unclosed", Nested(50000, "<a>", "")},
        {"a value that looks like an empty tag", Nested(1000, "<a x=\"/>\">", "</a>")},
        {"a value holding a quote of the other kind", Nested(1000, "<a x='\"/>'>", "</a>")},
        {"text between", Nested(1000, "<a>t &amp; <!-- c --><![CDATA[<b/>]]>", "</a>")},
        {"after a declaration and a type", "<?xml version='1.0'?><!DOCTYPE a>" + Nested(1000, "<a>", "</a>")},
    };
    for (const Case& c : cases) {
        test_support::LogCapture log;
        TiXmlDocument document("deep");
        // Refusal happens before parsing: the document has no child at all, and the single log
        // line names the limit as 256 levels.
        EXPECT_FALSE(core::ParseXml(document, c.text)) << c.what;
        EXPECT_TRUE(document.Error()) << c.what;
        EXPECT_EQ(document.FirstChild(), nullptr) << c.what;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: deep is nested deeper than 256 levels"}) << c.what;
    }
}

// Markup the parser reads in its own way: the scan must never count less
// nesting than the parser builds.
TEST(ParseXml, TheDepthScanNeverCountsLessThanTheParserBuilds)
{
    // The forms include unquoted and spaced attributes, a reference broken by a tag, a processing
    // instruction and a DOCTYPE inside elements, mismatched or stray end tags, a high-byte tag
    // name, and a self-closed element followed by unclosed ones.
    const std::string texts[] = {
        Nested(40, "<a>", "</a>"),
        Nested(40, "<a x=\"/>\">", "</a>"),
        Nested(40, "<a x=y>", "</a>"),
        Nested(40, "<a x = 'q\"' y=\"'\">", "</a >"),
        Nested(40, "<a>&#x<b>x1;", "</a>"),
        Nested(40, "<a><b/><c></c>", "</a>"),
        Nested(40, "<a><?xml version='>'?>", "</a>"),
        Nested(40, "<a><!DOCTYPE <b>", "</a>"),
        Nested(40, "<a></b>", "</a>"),
        Nested(40, "<\xE9>", "</\xE9>"),
        "<a>" + Nested(40, "<b x='&#<c>#1;'>", "</b>") + "</a>",
        "<a/>" + Nested(40, "<b>", ""),
        "</a>" + Nested(40, "<b>", "</b>"),
    };
    for (const std::string& text : texts) {
        TiXmlDocument document;
        // SetCondenseWhiteSpace is a global TinyXML switch, so this setting also holds for every
        // later parse in the process.
        TiXmlBase::SetCondenseWhiteSpace(false);
        // The four zero bytes are appended before the text goes to TinyXML's Parse, which reads a
        // zero-terminated C string.
        std::string padded = text + std::string(4, '\0');
        // Parses with TinyXML directly in legacy encoding, so neither the depth check nor the
        // reference mapping of ParseXml applies.
        document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        EXPECT_GE(core::XmlDepth(text), TreeDepth(&document)) << text;
    }
}

// A wide reference the helper maps before parsing changes how the parser
// reads the markup after it (here "&#x?x;", a reference it takes whole):
// the scan counts on the mapped text.
TEST(ParseXml, TheDepthScanCountsTheTextTheParserIsGiven)
{
    // Each text starts with this opening, then continues with an unfinished tag, an empty element,
    // or 200 nested levels.
    const std::string opening = "<b>&#x&#652;x;";
    const std::string texts[] = {
        opening + "<a",
        opening + "<a/></b>",
        opening + Nested(200, "<a>", "</a>") + "</b>",
    };
    for (const std::string& text : texts) {
        test_support::LogCapture log;
        TiXmlDocument document;
        // The result is not checked. Whatever tree comes back, the scan of the original text must
        // reach at least its depth, and the tree must hold both b and a.
        core::ParseXml(document, text);
        EXPECT_GE(core::XmlDepth(text), TreeDepth(&document)) << text.substr(0, 40);
        EXPECT_GE(TreeDepth(&document), 2) << text.substr(0, 40);
    }
}

} // namespace
