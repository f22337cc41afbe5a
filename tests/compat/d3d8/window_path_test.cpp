// Where the back buffer lives: the window's own framebuffer when the window
// shows it one to one, a framebuffer of the device's own otherwise. Reads,
// writes, clears and the shown picture are the same on both.
#include <utility>

#include "tests/compat/d3d8/device_fixture.h"

namespace d3d8_test {
namespace {

constexpr DWORD kPathBlack = 0xFF000000, kPathRed = 0xFFFF0000, kPathGreen = 0xFF00FF00, kPathBlue = 0xFF0000FF,
                kPathWhite = 0xFFFFFFFF, kPathYellow = 0xFFFFFF00, kPathMagenta = 0xFFFF00FF;

class WindowPathTest : public DeviceTest
{
protected:
    // Resets the device with the switch set, so that it picks its path anew.
    void Hold(bool offscreen, D3DPRESENT_PARAMETERS p)
    {
        compat_d3d8_TestForceOffscreen(offscreen);
        ASSERT_EQ(device->Reset(&p), D3D_OK);
        ScreenProjection();
    }

    std::vector<DWORD> Shown(int* w, int* h)
    {
        auto shown = compat_d3d8_TestReadWindow(device, w, h);
        for (DWORD& p : shown)
            p |= 0xFF000000u;
        return shown;
    }

    // Sets the client size of the test's popup window.
    void Resize(int w, int h) { SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER); }

    // White, with a red quarter at the top left and a green pixel in the
    // bottom right corner, presented.
    void DrawAndPresent()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kPathWhite, 1.0f, 0);
        FillRect(0, 0, 400, 300, kPathRed);
        FillRect(799, 599, 800, 600, kPathGreen);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    // A frame, then one drawn without a clear, which builds on the first;
    // the back buffer after both.
    std::vector<DWORD> DrawTwoFrames()
    {
        DrawAndPresent();
        FillRect(0, 0, 10, 10, kPathBlue);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<DWORD> pixels = ReadBack();
        EXPECT_EQ(At(pixels, 5, 5), kPathBlue);
        EXPECT_EQ(At(pixels, 200, 200), kPathRed);
        EXPECT_EQ(At(pixels, 600, 500), kPathWhite);
        EXPECT_EQ(At(pixels, 799, 599), kPathGreen);
        return pixels;
    }
};

TEST_F(WindowPathTest, ReadsWritesAndClearRectanglesAreUprightOnBothPaths)
{
    for (bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "off-screen" : "window");
        Hold(offscreen, Windowed(window));
        EXPECT_EQ(compat_d3d8_TestDrawsIntoWindow(device), !offscreen);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kPathBlack, 1.0f, 0);
        FillRect(0, 0, 10, 5, kPathRed);
        const D3DRECT corner = {790, 590, 800, 600};
        device->Clear(1, &corner, D3DCLEAR_TARGET, kPathGreen, 1.0f, 0);

        auto pixels = ReadBack();
        EXPECT_EQ(At(pixels, 0, 0), kPathRed);
        EXPECT_EQ(At(pixels, 9, 4), kPathRed);
        EXPECT_EQ(At(pixels, 0, 5), kPathBlack);
        EXPECT_EQ(At(pixels, 790, 590), kPathGreen);
        EXPECT_EQ(At(pixels, 799, 599), kPathGreen);
        EXPECT_EQ(At(pixels, 795, 589), kPathBlack);
        EXPECT_EQ(At(pixels, 795, 5), kPathBlack);

        // A write lock puts pixels back where they were read from.
        IDirect3DSurface8* surface = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        auto row = [&](int y) { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch); };
        row(1)[3] = kPathBlue;
        row(599)[0] = kPathYellow;
        EXPECT_EQ(surface->UnlockRect(), D3D_OK);
        surface->Release();
        pixels = ReadBack();
        EXPECT_EQ(At(pixels, 3, 1), kPathBlue);
        EXPECT_EQ(At(pixels, 0, 599), kPathYellow);
        EXPECT_EQ(At(pixels, 0, 0), kPathRed);
        EXPECT_EQ(At(pixels, 799, 599), kPathGreen);

        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        int w = 0, h = 0;
        const auto shown = Shown(&w, &h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        EXPECT_EQ(shown, pixels);
    }
}

// On a driver whose window framebuffer comes back from a swap with other
// colour, a back buffer promised to last across Present (the copy swap
// effect) is kept off the window, and a frame drawn without a clear builds
// on the last one; a back buffer that may be lost (discard) still goes into
// the window.
TEST_F(WindowPathTest, ABackBufferKeptAcrossPresentStaysOffAWindowThatLosesIt)
{
    compat_d3d8_TestDiscardAfterPresent(false);
    compat_d3d8_TestWindowLosesSwaps(true);
    Hold(false, Windowed(window));
    EXPECT_FALSE(compat_d3d8_TestDrawsIntoWindow(device));
    const auto pixels = DrawTwoFrames();
    int w = 0, h = 0;
    const auto shown = Shown(&w, &h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    EXPECT_EQ(shown, pixels);

    D3DPRESENT_PARAMETERS discard = Windowed(window);
    discard.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Hold(false, discard);
    EXPECT_TRUE(compat_d3d8_TestDrawsIntoWindow(device));
    // A driver that keeps it gets the window path back.
    compat_d3d8_TestWindowLosesSwaps(false);
    Hold(false, Windowed(window));
    EXPECT_TRUE(compat_d3d8_TestDrawsIntoWindow(device));
}

// On a driver that flips two buffers a swap gives back the picture of two
// swaps ago: two set-ups with no frame between them must not take the first
// look at the swap for a kept framebuffer, and a frame drawn without a clear
// still builds on the last one.
TEST_F(WindowPathTest, TwoSetUpsWithoutAFrameOnAFlippingDriverKeepTheBackBufferOffTheWindow)
{
    compat_d3d8_TestDiscardAfterPresent(false);
    compat_d3d8_TestWindowFlipsSwaps(true);
    Hold(false, Windowed(window));
    EXPECT_FALSE(compat_d3d8_TestDrawsIntoWindow(device));
    Hold(false, Windowed(window));
    EXPECT_FALSE(compat_d3d8_TestDrawsIntoWindow(device));
    DrawTwoFrames();
    compat_d3d8_TestWindowFlipsSwaps(false);
}

// A window that letterboxes the back buffer gets it drawn off-screen and
// copied; back at one to one the device draws into the window again. A
// back buffer reset to a new window size follows the window's surface,
// which on SDL's off-screen driver keeps its first size.
TEST_F(WindowPathTest, ResizingToLetterboxAndBackChangesPathAndDrawsRight)
{
    Hold(false, Windowed(window));
    ASSERT_TRUE(compat_d3d8_TestDrawsIntoWindow(device));
    struct Step
    {
        int windowWidth, windowHeight;
        UINT backWidth, backHeight;
        bool letterboxed;
    };
    const Step steps[] = {
        {1000, 600, 800, 600, true},
        {800, 600, 800, 600, false},
        {800, 700, 800, 600, true},
        {1000, 750, 1000, 750, false},
        {800, 600, 800, 600, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.windowWidth << "x" << s.windowHeight);
        Resize(s.windowWidth, s.windowHeight);
        if (s.backWidth != width) {
            D3DPRESENT_PARAMETERS p = Windowed(window, s.backWidth, s.backHeight);
            ASSERT_EQ(device->Reset(&p), D3D_OK);
            width = s.backWidth;
        }
        ScreenProjection();
        // The first Present notices the new window, the second draws on the
        // path it chose.
        DrawAndPresent();
        // (A back buffer reset to a grown window is drawn into the window
        // only where the window's surface grows with it.)
        if (s.letterboxed || s.backWidth == 800) {
            EXPECT_EQ(compat_d3d8_TestDrawsIntoWindow(device), !s.letterboxed);
        }
        DrawAndPresent();
        int w = 0, h = 0;
        const auto shown = Shown(&w, &h);
        ASSERT_EQ(w, s.windowWidth);
        ASSERT_EQ(h, s.windowHeight);
        auto at = [&](int x, int y) { return shown[size_t(y) * w + x]; };
        const double scale = std::min(double(w) / 800, double(h) / 600);
        const int left = int((w - 800 * scale) / 2), top = int((h - 600 * scale) / 2);
        EXPECT_EQ(at(left + 2, top + 2), kPathRed);
        EXPECT_EQ(at(left + int(390 * scale), top + int(290 * scale)), kPathRed);
        EXPECT_EQ(at(left + int(410 * scale), top + int(310 * scale)), kPathWhite);
        EXPECT_EQ(at(w - 1 - left, h - 1 - top), kPathGreen);
        if (s.letterboxed) {
            EXPECT_EQ(at(0, 0), kPathBlack);
        }
    }
}

// Every swap effect draws into the window: the back buffer's contents after
// Present are not kept there, whatever the effect promises. A back buffer
// with alpha, which the window has not, keeps its own framebuffer.
TEST_F(WindowPathTest, PathDependsOnTheBuffersNotTheSwapEffect)
{
    struct Case
    {
        D3DSWAPEFFECT effect;
        D3DFORMAT format;
        BOOL depthStencil;
        bool window;
    };
    const Case cases[] = {
        {D3DSWAPEFFECT_DISCARD, D3DFMT_X8R8G8B8, TRUE, true},
        {D3DSWAPEFFECT_FLIP, D3DFMT_X8R8G8B8, TRUE, true},
        {D3DSWAPEFFECT_COPY, D3DFMT_R5G6B5, TRUE, true},
        {D3DSWAPEFFECT_COPY_VSYNC, D3DFMT_X8R8G8B8, FALSE, true},
        {D3DSWAPEFFECT_COPY, D3DFMT_A8R8G8B8, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " " << c.format << " " << c.depthStencil);
        D3DPRESENT_PARAMETERS p = Windowed(window);
        p.SwapEffect = c.effect;
        p.BackBufferFormat = c.format;
        p.EnableAutoDepthStencil = c.depthStencil;
        Hold(false, p);
        EXPECT_EQ(compat_d3d8_TestDrawsIntoWindow(device), c.window);
        // Without a depth buffer the depth test is off, as on the platform.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kPathBlack, 1.0f, 0);
        FillRect(10, 10, 20, 20, kPathBlue);
        EXPECT_EQ(At(ReadBack(), 15, 15), kPathBlue);
    }
}

// With the discarding switch, what a frame drawn without a clear would find
// after Present is plain to see; a clear of the whole target first leaves
// nothing of it.
TEST_F(WindowPathTest, DiscardSwitchShowsTheContentsPresentLeaves)
{
    for (bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "off-screen" : "window");
        Hold(offscreen, Windowed(window));
        compat_d3d8_TestDiscardAfterPresent(true);
        DrawAndPresent();
        int w = 0, h = 0;
        EXPECT_EQ(Shown(&w, &h)[0], kPathRed);
        FillRect(0, 0, 10, 10, kPathBlue);
        auto pixels = ReadBack();
        EXPECT_EQ(At(pixels, 5, 5), kPathBlue);
        EXPECT_EQ(At(pixels, 50, 50), kPathMagenta);
        DrawAndPresent();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kPathBlack, 1.0f, 0);
        FillRect(0, 0, 10, 10, kPathBlue);
        pixels = ReadBack();
        EXPECT_EQ(At(pixels, 50, 50), kPathBlack);
    }
}

} // namespace
} // namespace d3d8_test
