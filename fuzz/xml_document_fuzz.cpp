// The one XML parse helper and the document cache. Properties: the parser
// never builds deeper than the depth scan counted (so the limit holds), an
// accepted document has a root element, and the cache parses a file exactly
// as the helper parses its text.
#include "fuzz/fuzz_support.h"
#include "oru/xml/xml_parse.h"

namespace {

int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToElement() != nullptr)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

std::string Repeated(const std::string& part, int count)
{
    std::string text;
    while (count-- > 0)
        text += part;
    return text;
}

std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes(data, size);
    TiXmlDocument document("fuzz.xml");
    const bool parsed = core::ParseXml(document, text);
    FUZZ_CHECK(parsed == !document.Error());
    FUZZ_CHECK(!parsed || document.RootElement() != nullptr);
    if (document.FirstChild() != nullptr)
        FUZZ_CHECK(TreeDepth(&document) <= std::min(core::XmlDepth(text), core::kMaxXmlDepth));

    fuzz::ServeOnly({{"fuzz.xml", text}});
    const core::ptr<TiXmlDocument> cached = core::Singleton<core::XmlCache>::Instance()->Get("fuzz.xml");
    FUZZ_CHECK(cached && cached->Error() == document.Error());
    FUZZ_CHECK(Printed(*cached) == Printed(document));
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a v=\"Caf\xE9\">\xE9t\xE9<b/><!-- c --><![CDATA[<x>]]></a>",
        "\xEF\xBB\xBF<a x='1' y=\"&#x41;&amp;\">text &#65; more</a>",
        "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a/>",
        "<a x=\"/>\"><a x='\"'><a>&#x<b>x1;</a></a></a>",
        "<a><?xml version='>'?><!DOCTYPE <b>></a>",
        std::string(300, '<') + "a>",
        "<a>\r\n<b>t\r\n</b></a>",
        // A wide reference whose mapping turns the markup before it into a
        // reference the parser takes whole.
        "<b>&#x&#652;x;<a",
        "<b>&#x&#652;x;<a/></b>",
        "<b>&#x&#652;x;" + Repeated("<a>", 200) + Repeated("</a>", 200) + "</b>",
    };
}
