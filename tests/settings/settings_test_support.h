// Shared pieces of the settings tests: a scratch folder, data files served
// through the process-wide loader, a fresh profile store, and file images
// built with the project's own record writers.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"
#include "settings/users.h"

namespace settings_test {

// A folder of this test's own; it and its files go when the object does.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string own = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : own) {
            if (c == '/')
                c = '_';
        }
        path_ = ::testing::TempDir() + "settings_" + std::to_string(::getpid()) + "_" + own;
        ::mkdir(path_.c_str(), 0755);
    }
    ~TempFolder()
    {
        for (const std::string& name : Entries())
            std::remove(Path(name).c_str());
        ::rmdir(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::optional<std::string> Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};

// Data files of the folder are found by the loader under their plain names
// while the object lives; afterwards the loader has its usual one source.
class DataFolder {
public:
    explicit DataFolder(const TempFolder& folder)
    {
        core::Singleton<io::Loader>::Instance()->AddSource(
            core::ptr<io::Loader::Source>(new io::FileSystemSource(folder.Path() + "/")));
    }
    ~DataFolder()
    {
        io::Loader* loader = core::Singleton<io::Loader>::Instance();
        loader->Clear();
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
};

// A new process-wide profile store on the given file, dropped afterwards
// without touching any file.
class FreshUsers {
public:
    explicit FreshUsers(const std::string& path)
    {
        Drop();
        Users::SetFileName(path);
    }
    ~FreshUsers() { Drop(); }
    FreshUsers(const FreshUsers&) = delete;
    FreshUsers& operator=(const FreshUsers&) = delete;

    Users* operator->() const { return core::Singleton<Users>::Instance(); }

private:
    static void Drop()
    {
        Users::SetFileName("");
        core::Singleton<Users>::Destroy();
    }
};

// Builds byte images with the project's record writers.
class Bytes {
public:
    Bytes& Int(std::int32_t value)
    {
        io::WriteInt(stream_, value);
        return *this;
    }
    Bytes& Text(const std::string& text)
    {
        io::WriteString(stream_, text);
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        stream_->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return *this;
    }
    std::string Get() const { return io::ReadAll(stream_).value_or(std::string()); }

private:
    core::ptr<io::IStream> stream_{new io::MemoryStream()};
};

} // namespace settings_test
