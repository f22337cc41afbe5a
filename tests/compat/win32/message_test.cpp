/*
 * Feeds synthetic SDL events into the Win32 message queue and checks the messages that come out.
 * MessageTest creates one window, records its SDL window ID and drains whatever creation queued,
 * so each test starts empty. Its helpers push keyboard, text, mouse and window events addressed to
 * that ID. Drain returns the messages the queue then yields, in order, and Log is read after
 * DispatchMessageA to see what reached the window. Each test pushes a sequence, drains, and
 * compares message types, parameters and order.
 */
#include <SDL.h>

#include <cstring>

#include "compat/win32/sdl_bridge.h"
#include "tests/compat/win32/win32_fixture.h"

namespace win32_test {
namespace {

class MessageTest : public Win32Test
{
protected:
    // The base SetUp must run first so MakeWindow has a fixture to work in. The final Drain
    // discards the messages that creating and showing the window queued, so tests count only their
    // own.
    void SetUp() override
    {
        Win32Test::SetUp();
        hwnd_ = MakeWindow();
        id_ = SDL_GetWindowID(compat_win32_SDLWindow(hwnd_));
        Drain();
    }

    // Sets both the keycode and the scancode derived from it, and takes the pressed state from the
    // type. `mod` carries the modifier state, e.g. KMOD_LALT for an Alt combination.
    void Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e = {};
        e.type = type;
        e.key.windowID = id_;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // strncpy copies at most one byte less than the buffer, and the zeroed event keeps the last
    // byte as the terminator, so over-long text is cut rather than overrun.
    void Text(const char* utf8)
    {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id_;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    // Only absolute x and y are set; relative motion stays zero.
    void Motion(int x, int y)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id_;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void Button(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event e = {};
        e.type = type;
        e.button.windowID = id_;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Used for focus, expose and similar changes; the event's data fields stay zero.
    void WindowEvent(Uint8 event)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id_;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    HWND hwnd_ = nullptr;
    // The SDL window ID every pushed event carries; it is 0 until SetUp fills it.
    Uint32 id_ = 0;
};

// Each key is pressed and released alone, and any WM_CHAR is filtered out, so exactly the down and
// up messages remain. Left and right Shift both map to VK_SHIFT.
TEST_F(MessageTest, KeysArriveWithWindowsVirtualKeyCodes)
{
    struct Case
    {
        SDL_Keycode sym;
        WPARAM vk;
    } cases[] = {
        {SDLK_a, 'A'},          {SDLK_z, 'Z'},         {SDLK_0, '0'},          {SDLK_9, '9'},
        {SDLK_F1, VK_F1},       {SDLK_F12, VK_F12},    {SDLK_LEFT, VK_LEFT},   {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},  {SDLK_TAB, VK_TAB},     {SDLK_RETURN, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_SPACE, VK_SPACE}, {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_HOME, VK_HOME}, {SDLK_END, VK_END},
        {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    };
    for (const Case& c : cases) {
        Key(SDL_KEYDOWN, c.sym);
        Key(SDL_KEYUP, c.sym);
        std::vector<MSG> got = Drain();
        std::vector<MSG> keys;
        for (const MSG& m : got)
            if (m.message != WM_CHAR)
                keys.push_back(m);
        ASSERT_EQ(keys.size(), 2u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(keys[0].message, UINT(WM_KEYDOWN)) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(keys[0].wParam, c.vk) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(keys[1].message, UINT(WM_KEYUP)) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(keys[1].wParam, c.vk);
        EXPECT_EQ(keys[0].hwnd, hwnd_);
    }
}

// With Alt held, both the Alt key itself and X come as system keys, and F10 is one even without
// Alt, giving six WM_SYSKEY messages in order.
TEST_F(MessageTest, AltCombinationsAndF10AreSystemKeys)
{
    Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT);
    Key(SDL_KEYUP, SDLK_x, KMOD_LALT);
    Key(SDL_KEYUP, SDLK_LALT);
    Key(SDL_KEYDOWN, SDLK_F10);
    Key(SDL_KEYUP, SDLK_F10);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 6u);
    UINT expected[] = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(got[i].message, expected[i]) << i;
    EXPECT_EQ(got[1].wParam, WPARAM('X'));
    // Bit 29 of lParam is the context code, set while Alt is down.
    EXPECT_TRUE(got[1].lParam & (LPARAM(1) << 29));  // Alt held
    EXPECT_EQ(got[4].wParam, WPARAM(VK_F10));
}

TEST_F(MessageTest, TextBecomesOneByteCharacters)
{
    Text("a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD!");  // a, e-acute, euro sign, a CJK character, !
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 4u);
    for (const MSG& m : got)
        EXPECT_EQ(m.message, UINT(WM_CHAR));
    EXPECT_EQ(got[0].wParam, WPARAM('a'));
    EXPECT_EQ(got[1].wParam, WPARAM(0xE9));
    EXPECT_EQ(got[2].wParam, WPARAM(0x80));
    EXPECT_EQ(got[3].wParam, WPARAM('!'));
}

// Ctrl with a letter gives its alphabet position (a is 1, z is 26), and Ctrl+Return gives line
// feed 10 instead of carriage return 13.
TEST_F(MessageTest, TranslateMessageMakesControlCharacters)
{
    struct Case
    {
        SDL_Keycode sym;
        bool ctrl;
        WPARAM ch;
    } cases[] = {
        {SDLK_BACKSPACE, false, 8}, {SDLK_TAB, false, 9},    {SDLK_RETURN, false, 13}, {SDLK_RETURN, true, 10},
        {SDLK_ESCAPE, false, 27},   {SDLK_a, true, 1},       {SDLK_z, true, 26},
    };
    // Ctrl goes down before the key and up after it, and the key events themselves carry
    // KMOD_LCTRL.
    for (const Case& c : cases) {
        if (c.ctrl)
            Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
        Key(SDL_KEYDOWN, c.sym, c.ctrl ? KMOD_LCTRL : KMOD_NONE);
        Key(SDL_KEYUP, c.sym, c.ctrl ? KMOD_LCTRL : KMOD_NONE);
        if (c.ctrl)
            Key(SDL_KEYUP, SDLK_LCTRL);
        std::vector<MSG> got = Drain();
        std::vector<WPARAM> chars;
        for (const MSG& m : got)
            if (m.message == WM_CHAR)
                chars.push_back(m.wParam);
        ASSERT_EQ(chars.size(), 1u) << SDL_GetKeyName(c.sym) << " ctrl " << c.ctrl;
        EXPECT_EQ(chars[0], c.ch) << SDL_GetKeyName(c.sym) << " ctrl " << c.ctrl;
    }
    // A printable key makes no character by itself: that comes from text input.
    Key(SDL_KEYDOWN, SDLK_b);
    // Only a key-down is pushed, with no release, so the single message must be WM_KEYDOWN and no
    // WM_CHAR.
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_KEYDOWN));
}

// The fifty moves before the left press, and the one between press and release, yield no
// WM_MOUSEMOVE. The two moves after the clicks merge into one at the last position, so seven
// messages come, with each button event kept in order.
TEST_F(MessageTest, MotionIsCoalescedAndNeverDelaysAClick)
{
    for (int i = 0; i < 50; ++i)
        Motion(i, i);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 60, 70);
    Motion(61, 71);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 62, 72);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 62, 72);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 62, 72);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 62, 72);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 62, 72);
    Motion(300, 200);
    Motion(310, 210);
    std::vector<MSG> got = Drain();
    UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                       WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEMOVE};
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].message, expected[i]) << i;
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 60);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 70);
    EXPECT_EQ(GET_X_LPARAM(got[6].lParam), 310);
    EXPECT_EQ(GET_Y_LPARAM(got[6].lParam), 210);
    // The cursor position follows the last motion even though its earlier moves were merged.
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    EXPECT_EQ(p.x, 310);
    EXPECT_EQ(p.y, 210);
}

// The 800 by 600 client is shown scaled by the smaller ratio and centred in the real SDL window. A
// press at the picture's last pixel must map back to client pixel 799,599.
TEST_F(MessageTest, FullScreenMapsThePointerBackIntoTheClientArea)
{
    SetWindowLongA(hwnd_, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED);
    Drain();
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(compat_win32_SDLWindow(hwnd_), &ww, &wh);
    // Example: a 1280 by 720 window gives scale min(1.6, 1.2) = 1.2, a 960 by 720 picture, ox =
    // 160 and oy = 0.
    double scale = std::min(ww / 800.0, wh / 600.0);
    int ox = int((ww - 800 * scale) / 2);
    int oy = int((wh - 600 * scale) / 2);
    // The bottom-right corner of the picture is the client's last pixel.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, ox + int(799.5 * scale), oy + int(599.5 * scale));
    // The half-pixel offset aims at the middle of the last pixel: 799.5 * 1.2 = 959.4 becomes 959,
    // and 959 / 1.2 = 799.17, so the position lands on 799.
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 799);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 599);
}

TEST_F(MessageTest, WindowEventsBecomeCloseActivationAndPaint)
{
    // Shown at creation, the window made the program active: only changes
    // come through.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Two losses in a row give a single WM_ACTIVATEAPP with wParam 0, and the gain after them one
    // with 1. The close request then arrives as WM_CLOSE.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    compat_win32_TestRequestClose(hwnd_);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(got[0].wParam, WPARAM(0));
    EXPECT_EQ(got[1].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(got[1].wParam, WPARAM(1));
    EXPECT_EQ(got[2].message, UINT(WM_CLOSE));

    WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    // WM_PAINT keeps being returned while the window is invalid; only ValidateRect stops it,
    // leaving the queue empty.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // until validated
    ValidateRect(hwnd_, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// WM_QUIT is posted first, yet it is returned only after the posted key message.
TEST_F(MessageTest, PostedMessagesDispatchAndQuitComesLast)
{
    PostQuitMessage(3);
    PostMessageA(hwnd_, WM_KEYDOWN, 'Q', 0);
    MSG msg;
    // PM_NOREMOVE leaves the key message in place, so the next peek removes the same message.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Cleared so only what this dispatch delivers is counted.
    Log().clear();
    DispatchMessageA(&msg);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(Log()[0].wParam, WPARAM('Q'));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A dispatched Alt+F4, marked by bit 29, queues WM_CLOSE. Dispatching that destroys the window,
// and WM_DESTROY is the last message the procedure logs.
TEST_F(MessageTest, DefaultProcessingDestroysOnCloseAndClosesOnAltF4)
{
    PostMessageA(hwnd_, WM_SYSKEYDOWN, VK_F4, LPARAM(1) << 29);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(Log().back().message, UINT(WM_DESTROY));
}

} // namespace
} // namespace win32_test
