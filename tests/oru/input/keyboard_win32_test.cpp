/*
 * Tests for the Win32 keyboard, which reads key and character messages sent to the test platform's
 * window, and for the input::Keyboard singleton facade. The facade forwards each call to the
 * IKeyboard implementation it is given and deletes that implementation when it is replaced or
 * destroyed.
 */
#include "oru/input/keyboard.h"
#include "oru/input/keyboard_win32.h"
#include "tests/support/win32_platform.h"

namespace {

using KeyboardWin32Test = test_support::Win32PlatformTest;

TEST_F(KeyboardWin32Test, KeysAndTypedCharactersComeFromThePlatform)
{
    Init();
    input::KeyboardWin32 keyboard;
    // Frames 1 to 3 each post one character of hi!, frame 4 posts a space key-down, and the loop
    // stops at frame 6, after the posted messages have been handled.
    Run([&](int frame) {
        const char* text = "hi!";
        if (frame <= 3)
            Post(WM_CHAR, WPARAM(static_cast<unsigned char>(text[frame - 1])));
        if (frame == 4)
            Post(WM_KEYDOWN, VK_SPACE);
        if (frame == 6)
            app.StopRunning();
    });
    // Code 300 reads as not down. GetTypedChars hands the buffered text out once, so the second
    // call returns an empty string.
    EXPECT_TRUE(keyboard.IsKeyDown(VK_SPACE));
    EXPECT_FALSE(keyboard.IsKeyDown('H'));
    EXPECT_FALSE(keyboard.IsKeyDown(300));
    EXPECT_EQ(keyboard.GetTypedChars(), "hi!");
    EXPECT_EQ(keyboard.GetTypedChars(), "");
}

TEST_F(KeyboardWin32Test, KeyReleasedOutsideTheWindowStaysDownUntilItsKeyUpArrives)
{
    Init();
    input::KeyboardWin32 keyboard;
    HWND window = platform->GetWindowHandle();
    platform->WindowProc(window, WM_KEYDOWN, 'W', 0);
    // Losing activation does not release held keys: W stays down until its own WM_KEYUP arrives.
    platform->WindowProc(window, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(keyboard.IsKeyDown('W'));
    platform->WindowProc(window, WM_KEYUP, 'W', 0);
    EXPECT_FALSE(keyboard.IsKeyDown('W'));
}

TEST(KeyboardFacade, ReplacingTheServiceDeletesTheEarlierOne)
{
    core::Singleton<input::Keyboard>::Destroy();
    input::Keyboard* facade = core::Singleton<input::Keyboard>::Instance();
    // With no implementation set, the facade reports no key down and no typed text.
    facade->Update();
    EXPECT_FALSE(facade->IsKeyDown('A'));
    EXPECT_EQ(facade->GetTypedChars(), "");

    struct Counted : input::IKeyboard
    {
        explicit Counted(int* deleted) : deleted(deleted) {}
        ~Counted() override { ++*deleted; }
        void Update() override {}
        bool IsKeyDown(int) override { return true; }
        std::string GetTypedChars() override { return "x"; }
        int* deleted;
    };
    int deleted = 0;
    facade->SetImplementation(new Counted(&deleted));
    // The second SetImplementation deletes the first implementation, and Destroy deletes the
    // current one, so the count goes from 1 to 2.
    facade->SetImplementation(new Counted(&deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(facade->GetTypedChars(), "x");
    core::Singleton<input::Keyboard>::Destroy();
    EXPECT_EQ(deleted, 2);
}

} // namespace
