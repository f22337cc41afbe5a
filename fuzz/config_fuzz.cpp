// config.cfg. Property: what the writer makes of the values read, the
// reader reads back to the same values.
#include "fuzz/fuzz_support.h"
#include "oru/io/stream_io.h"
#include "settings/config.h"

namespace {

std::map<std::string, std::string> Texts(const Config& config)
{
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : config.GetValues())
        texts[key] = value.ToString();
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Config::SetFileName("");
    Config config;
    config.Parse(fuzz::Stream(fuzz::Bytes(data, size)), false);
    const core::ptr<io::IStream> written(new io::MemoryStream());
    config.Write(written);
    Config again;
    again.Parse(fuzz::Stream(io::ReadAll(written).value_or("")), false);
    FUZZ_CHECK(Texts(again) == Texts(config));
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "# settings\nfall_delay = 300\r\nname = \"  padded \"\nquote = \"\"x\"\"\n  spaced key\t=\tv \n",
        "a=1\nb\n=c\n#d=e\nf = \"\n",
        fuzz::Raw("a = 1\0b = 2"),
        "k = \t\"\r\n",
        // A key starting with a byte-order mark, written first.
        "\n\xEF\xBB\xBFk = v\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF" "a = 1\n",
    };
}
