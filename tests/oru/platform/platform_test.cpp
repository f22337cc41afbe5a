/*
 * Checks the platform singleton facade. With no implementation its calls do nothing and give
 * neutral answers; only the first implementation it is given is kept; and an Application finds
 * that implementation and runs its own loop until Quit. SetUp and TearDown destroy the singleton,
 * so each test starts with a new facade.
 */
#include "oru/platform/application.h"
#include "oru/platform/platform.h"
#include "tests/support/win32_platform.h"

namespace {

class PlatformFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override { core::Singleton<platform::Platform>::Destroy(); }
    void TearDown() override { core::Singleton<platform::Platform>::Destroy(); }
    platform::Platform* Facade() { return core::Singleton<platform::Platform>::Instance(); }
};

TEST_F(PlatformFacadeTest, WithoutAnImplementationEverythingIsNeutral)
{
    EXPECT_EQ(Facade()->GetImplementation(), nullptr);
    // Without an implementation the data folder is the name under the working folder, and the
    // cursor request is still remembered.
    EXPECT_EQ(Facade()->GetDataFolder(0, "Brinemark"), "./Brinemark");
    EXPECT_FALSE(Facade()->GetSystemCursorRequest());
    Facade()->ShowSystemCursor(true);
    EXPECT_TRUE(Facade()->GetSystemCursorRequest());
    Facade()->Sleep(5);
    Facade()->SetTitle("t");
    test_support::RecordingApp app;
    Facade()->Run(&app);  // returns at once
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(PlatformFacadeTest, OnlyTheFirstImplementationIsInstalled)
{
    // first is made with new and second on the stack; the second SetImplementation call is
    // ignored, so the facade keeps first.
    auto* first = new platform::PlatformWin32;
    platform::PlatformWin32 second;
    Facade()->SetImplementation(first);
    Facade()->SetImplementation(&second);
    EXPECT_EQ(Facade()->GetImplementation(), first);
}

TEST_F(PlatformFacadeTest, ApplicationKnowsThePlatformAndItsOwnLoopRunsUntilQuit)
{
    class CountingApp : public test_support::RecordingApp
    {
    public:
        platform::IPlatform* Platform() const { return GetPlatform(); }
    };
    auto* installed = new platform::PlatformWin32;
    Facade()->SetImplementation(installed);
    CountingApp app;
    EXPECT_EQ(app.Platform(), installed);
    EXPECT_TRUE(app.IsRunning());
    // The qualified call runs Application::Quit directly, without virtual dispatch, and the loop
    // ends after frame 3.
    app.onFrame = [&](int frame) {
        if (frame == 3)
            app.platform::Application::Quit();
    };
    app.Run();
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(app.calls.front(), "Init");
    EXPECT_EQ(app.calls.back(), "Done");
}

} // namespace
