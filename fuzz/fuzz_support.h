// Shared pieces of the fuzz targets. Each target file defines the libFuzzer
// entry point and its seed inputs:
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
//   std::vector<std::string> FuzzSeeds();
//
// `make fuzz` links a target with libFuzzer; the normal build links it with
// replay_main.cpp, which runs the seeds as an ordinary test.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/io/loader.h"
#include "oru/io/memory_stream.h"
#include "oru/xml/xml_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::string> FuzzSeeds();

namespace fuzz {
inline void RemoveScratch();
}

// A property the input broke: reported, then the process stops so that the
// fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            fuzz::RemoveScratch();                                                                 \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// The bytes of a literal, zero bytes included, without its terminator.
template <std::size_t N>
std::string Raw(const char (&bytes)[N])
{
    return std::string(bytes, N - 1);
}

inline std::string Bytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline core::ptr<io::IStream> Stream(const std::string& bytes, const std::string& name = "fuzz")
{
    auto* stream = new io::MemoryStream(bytes);
    stream->SetName(name);
    return core::ptr<io::IStream>(stream);
}

// Files served from memory under their names.
class MemorySource : public io::Loader::Source {
public:
    explicit MemorySource(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    core::ptr<io::IStream> Open(const std::string& name) override
    {
        auto found = files_.find(name);
        return found == files_.end() ? core::ptr<io::IStream>() : Stream(found->second, name);
    }

private:
    std::map<std::string, std::string> files_;
};

// The process-wide loader serves exactly these files, and the parsed
// documents of earlier inputs are forgotten.
inline void ServeOnly(std::map<std::string, std::string> files)
{
    core::Singleton<core::XmlCache>::Destroy();
    io::Loader* loader = core::Singleton<io::Loader>::Instance();
    loader->Clear();
    loader->AddSource(core::ptr<io::Loader::Source>(new MemorySource(std::move(files))));
}

// This process's own scratch folder: empty until first used.
inline std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

// Removes the scratch folder with everything in it, if one was made.
inline void RemoveScratch()
{
    std::string& folder = ScratchFolder();
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder.clear();
}

// A file in this process's own scratch folder. The folder goes when the
// process ends by returning or exiting, or by a broken property (FUZZ_CHECK).
inline std::string ScratchPath(const std::string& name)
{
    struct Remover {
        ~Remover() { RemoveScratch(); }
    };
    static const Remover made = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/oru_fuzz_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            ScratchFolder() = pattern;
        else
            std::fprintf(stderr, "cannot make a scratch folder from %s\n", pattern.c_str());
        return Remover();
    }();
    (void)made;
    return ScratchFolder() + "/" + name;
}

inline void PutFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::optional<std::string> GetFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace fuzz
