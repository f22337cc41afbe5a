// Translation tables, read through the document cache.
#include "fuzz/fuzz_support.h"
#include "oru/xml/localization.h"

// No property is checked: every lookup's result is dropped, so only crashes count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Clearing the cache first keeps an earlier input's parsed table from answering.
    fuzz::ServeOnly({{"data/i18n/xx.xml", fuzz::Bytes(data, size)}});
    gui::Localization localization;
    localization.Load("data/i18n/xx.xml");
    // The empty key and one padded with spaces sit among ordinary ones, each asked of all three
    // tables.
    for (const char* key : {"title", "", " padded ", "main.fnt", "logo.png"}) {
        localization.GetMessage(key);
        localization.GetFontName(key);
        localization.GetTextureName(key);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<?xml version=\"1.0\"?>\n<localization><messages><m key=\"title\" msg=\"Deep Sea\"/>"
        "<m key=\" padded \" msg=\"p\"/></messages><fonts><f key=\"main.fnt\" name=\"ru.fnt\"/></fonts>"
        "<textures><t key=\"logo.png\" name=\"ru.png\"/></textures></localization>",
        "<localization><messages></localization>",
        fuzz::Raw("\xFF\xFE<\0l\0/\0>\0"),
    };
}
