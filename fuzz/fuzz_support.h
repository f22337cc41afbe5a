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
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/io/loader.h"
#include "oru/io/memory_stream.h"
#include "oru/xml/xml_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::string> FuzzSeeds();

// A property the input broke: reported, then the process stops so that the
// fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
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

// A file in this process's own scratch folder.
inline std::string ScratchPath(const std::string& name)
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/oru_fuzz_" +
                           std::to_string(::getpid());
        ::mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder + "/" + name;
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
