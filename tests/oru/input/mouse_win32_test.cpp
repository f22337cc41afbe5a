/*
 * Tests for the Win32 mouse and the input::Mouse facade. Before each test the fixture starts the
 * test platform and creates a MouseWin32, and MoveTo puts the real system cursor at a client point
 * for the next Update to sample. Update takes the position only while the cursor is inside the
 * client area, hides the system cursor there and shows it again outside. A button message fixes
 * the reported position until the next Update.
 */
#include "oru/input/mouse.h"
#include "oru/input/mouse_win32.h"
#include "tests/support/log_capture.h"
#include "tests/support/win32_platform.h"

namespace {

class MouseWin32Test : public test_support::Win32PlatformTest
{
protected:
    void SetUp() override
    {
        Win32PlatformTest::SetUp();
        Init();
        // The mouse is created after Init because creating it is what switches on the platform's
        // button recording, which the first test checks.
        mouse = std::make_unique<input::MouseWin32>();
    }

    // Puts the system cursor at a point of the client area.
    void MoveTo(int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(platform->GetWindowHandle(), &p);
        SetCursorPos(p.x, p.y);
    }

    std::unique_ptr<input::MouseWin32> mouse;
};

TEST_F(MouseWin32Test, CreatingTheMouseSwitchesOnButtonRecording)
{
    EXPECT_TRUE(platform->IsMouseAttached());
    platform->SetButtonDown(1, true);
    // Only button 1 was set down, so buttons 0 and 3 read up.
    EXPECT_FALSE(mouse->IsButtonDown(0));
    EXPECT_TRUE(mouse->IsButtonDown(1));
    EXPECT_FALSE(mouse->IsButtonDown(3));
}

TEST_F(MouseWin32Test, SystemCursorHidesOverTheClientAreaAndComesBackOutside)
{
    test_support::LogCapture log;
    MoveTo(10, 20);
    mouse->Update();
    EXPECT_EQ(mouse->GetX(), 10);
    EXPECT_EQ(mouse->GetY(), 20);
    EXPECT_TRUE(mouse->IsSystemCursorHidden());
    // The test cursor count drops below zero while the cursor is hidden, matching the Win32
    // ShowCursor display counter.
    EXPECT_LT(compat_win32_TestCursorCount(), 0);
    MoveTo(30, 40);
    mouse->Update();
    EXPECT_EQ(mouse->GetPosition(), math::Vector2(30, 40));
    // The second move inside logs nothing new, because hiding happens only once.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SYSTEM CURSOR OFF"}));

    // The right and bottom edges are outside; the last inside point stays.
    for (POINT outside : {POINT{800, 5}, POINT{5, 600}, POINT{-1, 5}}) {
        MoveTo(outside.x, outside.y);
        mouse->Update();
        EXPECT_EQ(mouse->GetX(), 30);
        EXPECT_EQ(mouse->GetY(), 40);
    }
    EXPECT_FALSE(mouse->IsSystemCursorHidden());
    EXPECT_GE(compat_win32_TestCursorCount(), 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SYSTEM CURSOR OFF", "SYSTEM CURSOR ON"}));
}

TEST_F(MouseWin32Test, CursorIsLeftAloneWhileTheApplicationAsksForIt)
{
    // Once the application asks for the system cursor, Update neither hides nor shows it and logs
    // nothing. The move out to x 900 still leaves the last inside x of 10.
    core::Singleton<platform::Platform>::Instance()->ShowSystemCursor(true);
    int count = compat_win32_TestCursorCount();
    test_support::LogCapture log;
    MoveTo(10, 10);
    mouse->Update();
    MoveTo(900, 10);
    mouse->Update();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(compat_win32_TestCursorCount(), count);
    EXPECT_EQ(mouse->GetX(), 10);
}

TEST_F(MouseWin32Test, SetPositionIsSeenAtTheNextUpdate)
{
    MoveTo(5, 5);
    mouse->Update();
    // SetPosition only moves the cursor, so GetX keeps 5 until Update samples it again.
    mouse->SetPosition(10, 20);
    EXPECT_EQ(mouse->GetX(), 5);
    mouse->Update();
    EXPECT_EQ(mouse->GetX(), 10);
    EXPECT_EQ(mouse->GetY(), 20);
}

TEST_F(MouseWin32Test, AButtonMessageHoldsThePointerWhereItHappenedUntilTheNextUpdate)
{
    MoveTo(5, 5);
    mouse->Update();
    MoveTo(70, 80);  // read only at the next update
    // The button point overrides the position at once. The next Update replaces it with the cursor
    // at 70,80, which MoveTo set earlier.
    platform->SetButtonPoint(30, 40);
    EXPECT_EQ(mouse->GetPosition(), math::Vector2(30, 40));
    mouse->Update();
    EXPECT_EQ(mouse->GetPosition(), math::Vector2(70, 80));
    // A press outside the client area keeps the last place inside, also
    // when the cursor has left by the next update.
    platform->SetButtonPoint(900, 40);
    EXPECT_EQ(mouse->GetPosition(), math::Vector2(70, 80));
    // A press inside at 12,14 is kept through an Update that finds the cursor outside at -5,
    // because outside samples are ignored.
    platform->SetButtonPoint(12, 14);
    MoveTo(-5, 5);
    mouse->Update();
    EXPECT_EQ(mouse->GetPosition(), math::Vector2(12, 14));
}

TEST(MouseFacade, AnswersNeutrallyWithoutAServiceAndKeepsAnEarlierOne)
{
    core::Singleton<input::Mouse>::Destroy();
    input::Mouse* facade = core::Singleton<input::Mouse>::Instance();
    facade->Update();
    // With no implementation, the facade answers 0,0 and no buttons, and SetPosition has no
    // effect.
    facade->SetPosition(3, 4);
    EXPECT_EQ(facade->GetX(), 0);
    EXPECT_EQ(facade->GetY(), 0);
    EXPECT_EQ(facade->GetPosition(), math::Vector2(0, 0));
    EXPECT_FALSE(facade->IsButtonDown(0));

    struct Counted : input::IMouse
    {
        explicit Counted(int* deleted) : deleted(deleted) {}
        ~Counted() override { ++*deleted; }
        void Update() override {}
        int GetX() override { return 7; }
        int GetY() override { return 8; }
        math::Vector2 GetPosition() override { return {7, 8}; }
        bool IsButtonDown(int) override { return true; }
        void SetPosition(int, int) override {}
        int* deleted;
    };
    int deleted = 0;
    auto first = std::make_unique<Counted>(&deleted);
    // first stays owned by its unique_ptr, so replacing it does not delete it and the count stays
    // 0. Destroy then deletes only the second, facade-owned implementation.
    facade->SetImplementation(first.get());
    facade->SetImplementation(new Counted(&deleted));  // the facade owns this one
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(facade->GetX(), 7);
    core::Singleton<input::Mouse>::Destroy();
    EXPECT_EQ(deleted, 1);
}

} // namespace
