/*
 * Tests for io::WriteFileAtomically, which replaces a file's whole contents so that a failed save
 * leaves the previous file and no temporary behind. Each test works in its own folder under the
 * gtest temporary directory. TearDown switches off the simulated write failure and removes every
 * entry and then the folder. Contents reads the target as raw bytes, and Entries lists the folder
 * without . and .., so the tests can check both the data and any stray files.
 */
#include "oru/io/atomic_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and different tests from sharing a
        // folder.
        folder_ = ::testing::TempDir() + "oru_atomic_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::mkdir(folder_.c_str(), 0755);
        path_ = folder_ + "/target.dat";
    }
    void TearDown() override
    {
        // The simulated failure is process-wide, so it is reset here to keep one test's failure
        // from reaching the next test.
        io::SimulateWriteFailureAfter(std::nullopt);
        for (const std::string& name : Entries())
            std::remove((folder_ + "/" + name).c_str());
        ::rmdir(folder_.c_str());
    }

    std::string Contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    std::string folder_;
    std::string path_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesTheWholeFile)
{
    // The embedded NUL checks that the content is written by its length and not as a C string.
    ASSERT_TRUE(io::WriteFileAtomically(path_, std::string("first\0one", 9)));
    EXPECT_EQ(Contents(), std::string("first\0one", 9));
    ASSERT_TRUE(io::WriteFileAtomically(path_, "2"));
    EXPECT_EQ(Contents(), "2");
    // Both saves leave only target.dat in the folder, with no temporary left behind.
    EXPECT_EQ(Entries(), std::vector<std::string>{"target.dat"});
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    ASSERT_TRUE(io::WriteFileAtomically(path_, "old"));
    ::chmod(path_.c_str(), 0640);
    // The replacement must carry over the 0640 mode of the file it replaces.
    ASSERT_TRUE(io::WriteFileAtomically(path_, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, AWriteFailingMidwayLeavesTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(io::WriteFileAtomically(path_, "the old content"));
    // The save is made to fail partway through, and the error is reported as no space left on
    // device.
    io::SimulateWriteFailureAfter(4);
    test_support::LogCapture log;
    EXPECT_FALSE(io::WriteFileAtomically(path_, "the new, longer content"));
    EXPECT_TRUE(log.Contains("Error saving file: " + path_ + " (No space left on device)"));
    EXPECT_EQ(Contents(), "the old content");
    EXPECT_EQ(Entries(), std::vector<std::string>{"target.dat"});

    // A failed first write leaves no file at all.
    const std::string fresh = folder_ + "/fresh.dat";
    EXPECT_FALSE(io::WriteFileAtomically(fresh, "abc"));
    // A nonzero result from access means fresh.dat does not exist.
    EXPECT_NE(::access(fresh.c_str(), F_OK), 0);
}

TEST_F(AtomicFileTest, AnUnwritableFolderOrAnEmptyPathFails)
{
    test_support::LogCapture log;
    EXPECT_FALSE(io::WriteFileAtomically(folder_ + "/missing/target.dat", "x"));
    EXPECT_FALSE(io::WriteFileAtomically("", "x"));
    // Each failure logs the path and the system's error text. The empty path shows up as an empty
    // name followed by Invalid argument.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Error saving file: " + folder_ + "/missing/target.dat (No such file or directory)",
                               "Error saving file:  (Invalid argument)"}));
    if (::geteuid() != 0) {  // permissions do not hold the superuser back
        const std::string locked = folder_ + "/locked";
        ::mkdir(locked.c_str(), 0555);
        log.Clear();
        EXPECT_FALSE(io::WriteFileAtomically(locked + "/target.dat", "x"));
        EXPECT_EQ(log.Lines(),
                  std::vector<std::string>{"Error saving file: " + locked + "/target.dat (Permission denied)"});
        ::rmdir(locked.c_str());
    }
}

TEST_F(AtomicFileTest, TheNextSaveRemovesTemporariesAKilledSaveLeftBehind)
{
    ASSERT_TRUE(io::WriteFileAtomically(path_, "saved"));
    // What a save killed before its rename leaves, beside files that only look alike.
    for (const char* name : {"target.dat.tmp-a1B2c3", "target.dat.tmp-ZZZZZZ", "target.dat.backup",
                             "target.dat.tmp-abc", "other.dat.tmp-a1B2c3", "target.dat.tmp-a1B2c3d"})
        std::ofstream(folder_ + "/" + name) << "partial";
    ASSERT_TRUE(io::WriteFileAtomically(path_, "again"));
    std::vector<std::string> names = Entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.dat.tmp-a1B2c3", "target.dat", "target.dat.backup",
                                               "target.dat.tmp-a1B2c3d", "target.dat.tmp-abc"}));
    EXPECT_EQ(Contents(), "again");
}

} // namespace
