#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "compat/win32/mmsystem.h"
#include "compat/win32/shlobj.h"
#include "oru/core/clock.h"
#include "tests/compat/win32/win32_fixture.h"
#include "tests/support/scratch_folder.h"

namespace win32_test {
namespace {

using SystemTest = Win32Test;

bool IsFolder(const std::string& path)
{
    // stat follows links; a missing path or any non-directory gives false.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Restores an environment variable when the test ends.
class EnvGuard
{
public:
    // Keeps the name pointer itself, so it must outlive the guard (literals here), but copies the
    // value, because a later setenv may change getenv's storage.
    explicit EnvGuard(const char* name) : name_(name)
    {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_)
            old_ = value;
    }
    ~EnvGuard()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST_F(SystemTest, AppDataIsTheXdgDataFolderCreatedWithItsParents)
{
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    const test_support::ScratchFolder folder;
    const std::string root = folder.Path().string();
    // Neither deep nor share exists yet; the call must create both.
    setenv("XDG_DATA_HOME", (root + "/deep/share").c_str(), 1);
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), root + "/deep/share");
    EXPECT_TRUE(IsFolder(path));

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (root + "/home").c_str(), 1);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), root + "/home/.local/share");
    EXPECT_TRUE(IsFolder(path));

    // A folder that cannot be made is a failure; without the check its path
    // is still named.
    setenv("XDG_DATA_HOME", "/proc/no/such", 1);
    EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_EQ(std::string(path), "/proc/no/such");
    EXPECT_FALSE(IsFolder(path));

    // A backslash is taken as a separator, so root\made creates root/made.
    EXPECT_TRUE(CreateDirectoryA((root + "\\made").c_str(), nullptr));
    EXPECT_TRUE(IsFolder(root + "/made"));
    EXPECT_FALSE(CreateDirectoryA((root + "/made").c_str(), nullptr));  // exists already
}

TEST_F(SystemTest, VersionAndMemoryDescribeTheRunningSystem)
{
    OSVERSIONINFOA info = {};
    // dwOSVersionInfoSize is still 0 from the zeroing, and the call refuses it.
    EXPECT_FALSE(GetVersionExA(&info));  // size not set
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_GT(info.dwMajorVersion, 0u);
    EXPECT_STREQ(info.szCSDVersion, "Linux");

    MEMORYSTATUS mem = {};
    GlobalMemoryStatus(&mem);
    EXPECT_GT(mem.dwTotalPhys, SIZE_T(0));
    EXPECT_GT(mem.dwAvailPhys, SIZE_T(0));
    EXPECT_LE(mem.dwAvailPhys, mem.dwTotalPhys);
}

TEST_F(SystemTest, TimerFollowsTheCoreTimerAndSleepsCanBeHooked)
{
    uint32_t fake = 4000;
    // Answers the source that was in place so it can be restored at the end; fake is captured by
    // reference, so the sleep hook's changes show up. Worked: 4000 + 25 + 5 = 4030.
    auto previous = core::SetRealTimeSource([&] { return fake; });
    EXPECT_EQ(timeGetTime(), 4000u);
    compat_win32_TestSetSleepHook([&](DWORD ms) { fake += ms; });
    SleepEx(25, TRUE);
    Sleep(5);
    EXPECT_EQ(timeGetTime(), 4030u);
    core::SetRealTimeSource(previous);

    compat_win32_TestSetSleepHook(nullptr);
    DWORD before = timeGetTime();
    SleepEx(20, TRUE);
    // Without a hook the sleep is real; 19 rather than 20 allows a millisecond of timer rounding.
    EXPECT_GE(timeGetTime() - before, 19u);
}

TEST_F(SystemTest, MessageBoxesGoToTheHook)
{
    std::string text;
    std::string caption;
    compat_win32_TestSetMessageBoxHook([&](const std::string& t, const std::string& c) {
        text = t;
        caption = c;
    });
    // With the hook set, no box is shown and MB_OK answers IDOK.
    EXPECT_EQ(MessageBoxA(nullptr, "Can't create window", "Saltglass", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(text, "Can't create window");
    EXPECT_EQ(caption, "Saltglass");
}

} // namespace
} // namespace win32_test
