// Test entry: the suite runs headless unless the caller asks otherwise.
// Each test process keeps its scratch files in a temporary folder of its
// own: whatever a test leaves there fails it, and the folder goes with the
// process.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "tests/support/own_temporary_folder.h"

namespace {

// The folder; a process the tests start (a death test's child, a helper)
// finds it in its environment and uses it as its own.
std::string& Folder()
{
    static std::string& folder = *new std::string;
    return folder;
}

// A test process that ends by exit() in the middle of a test leaves no
// tear-down to look: its folder goes all the same.
void RemoveFolder()
{
    std::error_code ignored;
    if (!Folder().empty())
        std::filesystem::remove_all(Folder(), ignored);
    Folder().clear();
}

class OwnTemporaryFolder : public ::testing::Environment
{
public:
    // Inside the temporary folder the process was given; made only when the
    // tests run (not when they are listed).
    void SetUp() override
    {
        const char* given = std::getenv("ORU_OWN_TMPDIR");
        if (given != nullptr && *given != '\0')
            return;
        Folder() = test_support::MakeOwnTemporaryFolder("oru_test");
        if (Folder().empty())
            return;
        setenv("TEST_TMPDIR", Folder().c_str(), 1);
        setenv("ORU_OWN_TMPDIR", Folder().c_str(), 1);
        std::atexit(RemoveFolder);
    }

    void TearDown() override
    {
        if (Folder().empty())
            return;
        EXPECT_EQ(test_support::LeftInFolder(Folder()), "") << "left in the temporary folder " << Folder();
        RemoveFolder();
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new OwnTemporaryFolder);
    return RUN_ALL_TESTS();
}
