// A fresh temporary folder that becomes the working directory for the
// lifetime of the object; the previous working directory comes back and the
// folder is removed afterwards. Data files are opened relative to the
// working directory, so tests that load by name put their files here.
//
//   test_support::ScratchFolder folder;
//   folder.Put("data/a.xml", "<a/>");
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace test_support {

class ScratchFolder
{
public:
    ScratchFolder() : previous_(std::filesystem::current_path())
    {
        std::string pattern = ::testing::TempDir() + "oru_scratch_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
        std::filesystem::current_path(path_);
    }

    ~ScratchFolder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes the bytes to the relative name, making its folders.
    static void Put(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path file(name);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string Get(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

} // namespace test_support
