// The pak reader and the loader's name check. Properties: every kept item
// holds exactly the bytes a plain reading of the table places it at (the
// data starts after the whole table), the loader serves the same bytes
// through the archive source, and a name the loader accepts has one spelling.
#include <cstring>
#include <iostream>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "oru/io/pak_file.h"
#include "oru/io/pak_file_source.h"
#include "oru/io/stream_io.h"

namespace {

std::int32_t Int(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return std::int32_t(value);
}

struct Entry {
    std::string name;
    std::int32_t offset, size;
};

// The table as the format lays it out; nothing when it is cut short.
std::optional<std::pair<std::vector<Entry>, std::size_t>> PlainTable(const std::string& bytes)
{
    if (bytes.size() < 4 || Int(bytes, 0) < 0)
        return std::nullopt;
    std::vector<Entry> entries;
    std::size_t at = 4;
    for (std::int32_t i = 0, count = Int(bytes, 0); i < count; ++i) {
        if (at + 4 > bytes.size() || Int(bytes, at) < 0)
            return std::nullopt;
        const std::size_t length = std::size_t(Int(bytes, at));
        if (at + 4 + length + 8 > bytes.size())
            return std::nullopt;
        std::string name = bytes.substr(at + 4, length);
        name.resize(std::min(name.find('\0'), name.size()));
        entries.push_back({name, Int(bytes, at + 4 + length), Int(bytes, at + 8 + length)});
        at += 12 + length;
    }
    return std::make_pair(entries, at);
}

void CheckName(const std::string& name)
{
    if (!io::Loader::IsSafeName(name))
        return;
    FUZZ_CHECK(!name.empty() && name[0] != '/' && name.find('\\') == std::string::npos);
    FUZZ_CHECK(name.find('\0') == std::string::npos);
    std::stringstream segments(name + "/");
    std::string segment;
    while (std::getline(segments, segment, '/'))
        FUZZ_CHECK(!segment.empty() && segment != "." && segment != "..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::Bytes(data, size);
    CheckName(bytes);

    io::PakFile pak(0);
    pak.Open(fuzz::Stream(bytes, "fuzz.pak"), false);
    const std::vector<io::PakFile::Item> items = pak.GetItems();
    const auto plain = PlainTable(bytes);
    FUZZ_CHECK(plain || items.empty());

    // The loader over the same archive (a memory stream takes no key).
    fuzz::ServeOnly({{"fuzz.pak", bytes}});
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    loader->AddSource(core::ptr<io::Loader::Source>(new io::PakFileSource("fuzz.pak")));

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Entry& entry = plain->first[i];
        FUZZ_CHECK(items[i].name == entry.name && items[i].size == entry.size);
        bool earlier = false;
        for (std::size_t j = 0; j < i; ++j)
            earlier = earlier || items[j].name == items[i].name;
        if (earlier)
            continue;
        const std::size_t start = plain->second + std::size_t(entry.offset);
        FUZZ_CHECK(start + std::size_t(entry.size) <= bytes.size());
        const std::string expected = bytes.substr(start, std::size_t(entry.size));
        FUZZ_CHECK(io::ReadAll(pak.OpenItem(entry.name)) == expected);
        if (io::Loader::IsSafeName(entry.name) && entry.name != "fuzz.pak")
            FUZZ_CHECK(io::ReadAll(loader->Open(entry.name)) == expected);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    auto le = [](std::int32_t v) {
        std::string s(4, '\0');
        std::memcpy(s.data(), &v, 4);
        return s;
    };
    auto entry = [&](const std::string& name, std::int32_t offset, std::int32_t size) {
        return le(std::int32_t(name.size())) + name + le(offset) + le(size);
    };
    return {
        le(2) + entry("a", 0, 3) + entry("data/b.xml", 3, 5) + "xyzhello",
        le(2) + entry("a", 0, 3) + entry("b", 3, -1) + "xyz12",
        le(3) + entry("x", 0, 2) + entry("x", 2, 2) + entry("e", 4, 0) + "1122",
        le(1) + entry("a//b", 0, 1) + "q",
        "",
        "data/fonts/../x.png",
    };
}
