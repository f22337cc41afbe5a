// Runs a fuzz target over its seed inputs and over the files or folders
// named on the command line, without the fuzzing engine: the targets run as
// ordinary tests, and a crash input found by `make fuzz` replays here.
//
//   fuzz_pak_replay                    the seeds
//   fuzz_pak_replay crash-1234 corpus/ the seeds, then each file
//   fuzz_pak_replay --write-seeds DIR  writes the seeds as files and stops
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

void Run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> seeds = FuzzSeeds();
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        fs::create_directories(argv[2]);
        for (std::size_t i = 0; i < seeds.size(); ++i)
            fuzz::PutFile((fs::path(argv[2]) / ("seed_" + std::to_string(i))).string(), seeds[i]);
        return 0;
    }
    std::size_t count = 0;
    for (const std::string& seed : seeds) {
        Run(seed);
        ++count;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(argv[i]);
        }
        for (const fs::path& file : files) {
            const std::optional<std::string> bytes = fuzz::GetFile(file.string());
            if (!bytes) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            Run(*bytes);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
