// pak: lists, builds and unpacks the game's scrambled data archive.
//
//   pak [--key N] list ARCHIVE
//   pak [--key N] pack FOLDER ARCHIVE      every file under FOLDER, named relative to it
//   pak [--key N] extract ARCHIVE FOLDER
//
// The key defaults to the one the game was built with. The scrambling is
// obfuscation, not protection.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "oru/core/log.h"
#include "oru/core/ptr.h"
#include "oru/io/file.h"
#include "oru/io/loader.h"
#include "oru/io/pak_file.h"
#include "oru/io/stream_io.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: pak [--key N] list ARCHIVE | pack FOLDER ARCHIVE | extract ARCHIVE FOLDER";

// The archive reader reports damage through the log; here it goes to
// standard error and marks the run as failed.
class ErrorWriter : public core::Log::Writer {
public:
    explicit ErrorWriter(bool* failed) : failed_(failed) {}
    void Write(const std::string& text) override { Write(text.c_str()); }
    void Write(const char* text) override
    {
        std::fprintf(stderr, "pak: %s\n", text);
        *failed_ = true;
    }

private:
    bool* failed_;
};

bool g_failed = false;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

std::optional<std::uint8_t> ParseKey(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || value > 255 || text[0] == '-')
        return std::nullopt;
    return std::uint8_t(value);
}

// A name the loader would open: relative, inside its root, naming a file.
bool IsItemName(const std::string& name)
{
    return io::Loader::IsSafeName(name);
}

bool OpenArchive(const std::string& path, io::PakFile& pak)
{
    core::ptr<io::IStream> stream(new io::File(path, io::File::kRead));
    if (!stream->IsOpen())
        return false;
    pak.Open(stream, false);
    return true;
}

int List(const std::string& archive, std::uint8_t key)
{
    io::PakFile pak(key);
    if (!OpenArchive(archive, pak))
        return Fail("cannot open " + archive);
    for (const io::PakFile::Item& item : pak.GetItems())
        std::printf("%10d  %s\n", item.size, item.name.c_str());
    return g_failed ? 1 : 0;
}

int Pack(const std::string& folder, const std::string& archive, std::uint8_t key)
{
    if (!fs::is_directory(folder))
        return Fail(folder + " is not a folder");
    const fs::path destination = fs::absolute(archive);

    std::vector<std::string> names;
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code same_error;
        if (!entry.is_regular_file() || fs::equivalent(entry.path(), destination, same_error))
            continue;
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (!IsItemName(name))
            return Fail("refusing file name " + name);
        total += entry.file_size();
        names.push_back(name);
    }
    if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return Fail("the files are too large for one archive");
    std::sort(names.begin(), names.end());

    core::ptr<io::IStream> out(new io::File(destination.string(), io::File::kWrite));
    if (!out->IsOpen())
        return Fail("cannot write " + archive);

    // The writer takes each item's bytes from the file its name names.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    io::PakFile pak(key);
    for (const std::string& name : names)
        pak.AddItem(name, core::ptr<io::IStream>());
    pak.Write(out);
    fs::current_path(previous);

    // The writer reports nothing; a full disk or a file that could not be
    // read shows as an archive shorter or longer than its table promises.
    out.reset();
    std::uint64_t expected = 4 + total;
    for (const std::string& name : names)
        expected += 12 + name.size();
    std::error_code size_error;
    if (fs::file_size(destination, size_error) != expected || size_error)
        return Fail("could not write " + archive + " whole");
    return 0;
}

int Extract(const std::string& archive, const std::string& folder, std::uint8_t key)
{
    io::PakFile pak(key);
    if (!OpenArchive(archive, pak))
        return Fail("cannot open " + archive);
    const std::vector<io::PakFile::Item> items = pak.GetItems();
    for (const io::PakFile::Item& item : items) {
        if (!IsItemName(item.name))
            return Fail("refusing item name " + item.name);
    }

    std::set<std::string> written;
    for (const io::PakFile::Item& item : items) {
        // Of two items with one name the archive serves the first.
        if (!written.insert(item.name).second)
            continue;
        const fs::path path = fs::path(folder) / item.name;
        fs::create_directories(path.parent_path());
        std::optional<std::string> bytes =
            io::ReadAll(pak.OpenItem(item.name), std::numeric_limits<std::uint32_t>::max());
        if (!bytes)
            return Fail("cannot read item " + item.name);
        core::ptr<io::IStream> out(new io::File(path.string(), io::File::kWrite));
        if (!out->IsOpen())
            return Fail("cannot write " + path.string());
        out->Write(bytes->data(), std::uint32_t(bytes->size()));
        out.reset();
        std::error_code size_error;
        if (fs::file_size(path, size_error) != bytes->size() || size_error)
            return Fail("could not write " + path.string() + " whole");
    }
    return g_failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    core::Singleton<core::Log>::Instance()->SetWriter(std::make_unique<ErrorWriter>(&g_failed));

    std::uint8_t key = io::kPakKey;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key") {
            std::optional<std::uint8_t> parsed;
            if (i + 1 < argc)
                parsed = ParseKey(argv[++i]);
            if (!parsed)
                return Fail("--key takes a number from 0 to 255\n" + std::string(kUsage));
            key = *parsed;
        } else {
            args.push_back(arg);
        }
    }

    try {
        if (args.size() == 2 && args[0] == "list")
            return List(args[1], key);
        if (args.size() == 3 && args[0] == "pack")
            return Pack(args[1], args[2], key);
        if (args.size() == 3 && args[0] == "extract")
            return Extract(args[1], args[2], key);
    } catch (const fs::filesystem_error& error) {
        return Fail(error.what());
    }
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}
