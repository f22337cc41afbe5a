// Runs a fuzz target over its seed inputs and over the files or folders
// named on the command line, without the fuzzing engine: the targets run as
// ordinary tests, and a crash input found by `make fuzz` replays here.
//
//   fuzz_pak_replay                    the seeds
//   fuzz_pak_replay crash-1234 corpus/ the seeds, then each file
//   fuzz_pak_replay --write-seeds DIR  writes the seeds as files and stops
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/own_temporary_folder.h"

namespace {

void Run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// The replay keeps its scratch files in a temporary folder of its own. At
// exit, after the targets' own statics are gone, anything left there fails
// the replay; the folder goes in any case.
std::string& OwnTemporaryFolder()
{
    static std::string& folder = *new std::string;
    return folder;
}

void CheckOwnTemporaryFolder()
{
    const std::string left = test_support::LeftInFolder(OwnTemporaryFolder());
    std::error_code error;
    std::filesystem::remove_all(OwnTemporaryFolder(), error);
    if (!left.empty()) {
        std::fprintf(stderr, "left in the temporary folder:%s\n", left.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

void UseOwnTemporaryFolder()
{
    OwnTemporaryFolder() = test_support::MakeOwnTemporaryFolder("oru_replay");
    if (OwnTemporaryFolder().empty())
        return;
    // Registered before any target's statics are made, so it runs after
    // they are destroyed.
    std::atexit(CheckOwnTemporaryFolder);
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    UseOwnTemporaryFolder();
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
