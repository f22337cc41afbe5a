// The Direct3D 8 renderer: device creation and the choice of formats, frames
// and lost devices, the virtual screen, texture pages read back pixel by
// pixel, and stand-alone textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "compat/d3d8/d3dx8.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/image.h"
#include "oru/render/texture_d3d8.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

namespace render_test {
namespace {

using test_support::LogCapture;
using test_support::PngKind;

// Checks the renderer's own lifecycle and textures: Init's logging and its choice of display,
// depth-stencil and desktop formats; frame states and lost-device recovery; the virtual-screen
// projection; and texture pages and stand-alone textures. Most Init tests first steer the
// compat_d3d8 hooks (adapter modes, refused depth formats, failing creation, lock or reset), then
// build a separate RenderD3D8 and read what it logged through LogCapture. Texture tests load
// pictures written by WritePng or WriteJpeg, then either draw them in a frame and read pixels
// back, or inspect sizes, scales, formats and page counts. Mode builds a display mode of the given
// size and format at 60 Hz.
D3DDISPLAYMODE Mode(UINT w, UINT h, D3DFORMAT format)
{
    return {w, h, 60, format};
}

// ---- Init

TEST_F(RenderTest, InitOnAThirtyTwoBitDesktopLogsTheAdapterAndModes)
{
    // LogCapture is created before the renderer, so every line that Init writes is caught.
    LogCapture log;
    render::RenderD3D8 other;
    ASSERT_TRUE(other.Init(800, 600, 32, false));
    EXPECT_TRUE(log.ContainsText("D3D Driver: SDL2 "));
    EXPECT_TRUE(log.Contains("Description: Direct3D 8 on OpenGL 2.1"));
    EXPECT_TRUE(log.ContainsText("Version: 2."));
    EXPECT_TRUE(log.ContainsText("Desktop Mode: "));
    EXPECT_TRUE(log.Contains("Mode: 800 x 600 x X8R8G8B8\n"));
    // A 32-bit back buffer keeps D24S8 without asking.
    EXPECT_FALSE(log.ContainsText("Info:"));
    EXPECT_NE(other.GetDevice(), nullptr);
}

TEST_F(RenderTest, FullScreenNeedsAModeOfTheVideoSize)
{
    // The adapter lists only 1024 by 768, so no mode matches the 800 by 600 video size.
    compat_d3d8_TestSetAdapterModes({Mode(1024, 768, D3DFMT_X8R8G8B8)});
    {
        LogCapture log;
        render::RenderD3D8 other;
        // Full screen fails, logs the reason, and leaves no device.
        EXPECT_FALSE(other.Init(800, 600, 32, true));
        EXPECT_TRUE(log.Contains("Can't find appropriate full screen video mode"));
        EXPECT_EQ(other.GetDevice(), nullptr);
    }
    LogCapture log;
    render::RenderD3D8 other;
    // Windowed init succeeds yet logs the same line, so the mode search also runs when windowed
    // and its failure does not stop Init there.
    EXPECT_TRUE(other.Init(800, 600, 32, false));
    EXPECT_TRUE(log.Contains("Can't find appropriate full screen video mode"));
}

// The best format of the video size wins whatever the order; 16 bits never
// takes a 32-bit mode.
TEST_F(RenderTest, FullScreenChoosesTheBestFormatOfTheRequestedDepth)
{
    struct Case
    {
        std::vector<D3DDISPLAYMODE> modes;
        int bits;
        const char* line;
    } cases[] = {
        {{Mode(800, 600, D3DFMT_X8R8G8B8), Mode(800, 600, D3DFMT_A8R8G8B8)}, 32, "Mode: 800 x 600 x A8R8G8B8\n"},
        {{Mode(800, 600, D3DFMT_A8R8G8B8), Mode(800, 600, D3DFMT_X8R8G8B8)}, 32, "Mode: 800 x 600 x A8R8G8B8\n"},
        {{Mode(800, 600, D3DFMT_A8R8G8B8), Mode(800, 600, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_A1R5G5B5)},
         16,
         "Mode: 800 x 600 x R5G6B5\n"},
        {{Mode(800, 600, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X1R5G5B5)}, 16, "Mode: 800 x 600 x X1R5G5B5\n"},
    };
    // Each case replaces the adapter's mode list. Cases 1 and 2 list the same formats in opposite
    // orders and both pick A8R8G8B8. Case 3 takes R5G6B5 although A8R8G8B8 comes first, and case 4
    // prefers X1R5G5B5 to R5G6B5.
    for (const Case& c : cases) {
        compat_d3d8_TestSetAdapterModes(c.modes);
        LogCapture log;
        render::RenderD3D8 other;
        EXPECT_TRUE(other.Init(800, 600, c.bits, true));
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

// A 16-bit back buffer takes the first depth-stencil format the adapter
// pairs with the desktop, or none.
TEST_F(RenderTest, SixteenBitBackBuffersLookForADepthStencilFormat)
{
    compat_d3d8_TestSetAdapterModes({Mode(800, 600, D3DFMT_R5G6B5)});
    struct Case
    {
        std::vector<D3DFORMAT> refused;
        const char* line;
    } cases[] = {
        {{}, "Info: Set ZB format to D3DFMT_D24S8"},
        {{D3DFMT_D24S8}, "Info: Set ZB format to D3DFMT_D15S1"},
        {{D3DFMT_D24S8, D3DFMT_D15S1}, "Info: Set ZB format to D3DFMT_D24X4S4"},
        {{D3DFMT_D24S8, D3DFMT_D15S1, D3DFMT_D24X4S4}, "Info: Disable ZB"},
    };
    for (const Case& c : cases) {
        // All candidates are accepted again first; otherwise refusals from the previous case would
        // carry over. Then this case's refusals are applied.
        for (D3DFORMAT f : {D3DFMT_D24S8, D3DFMT_D15S1, D3DFMT_D24X4S4})
            compat_d3d8_TestRefuseDepthFormat(f, false);
        for (D3DFORMAT f : c.refused)
            compat_d3d8_TestRefuseDepthFormat(f, true);
        LogCapture log;
        render::RenderD3D8 other;
        // The only mode is R5G6B5, so the back buffer is 16-bit and the search runs, trying D24S8,
        // D15S1 and D24X4S4 in that order.
        EXPECT_TRUE(other.Init(800, 600, 16, true));
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

TEST_F(RenderTest, InitFailsWithoutInterfaceDeviceOrWindowedDesktop)
{
    struct Case
    {
        void (*arrange)();
        bool fullscreen;
        bool result;
        const char* line;
    } cases[] = {
        {[] { compat_d3d8_TestFailCreate(true); }, false, false, "Can't create D3D interface"},
        {[] { compat_d3d8_TestFailCreateDevice(true); }, false, false, "Can't create D3D device"},
        {[] { compat_d3d8_TestSetDesktopMode({}, true); }, false, false, "Can't determine desktop video mode"},
        {[] { compat_d3d8_TestSetDesktopMode({}, true); }, true, true, "Can't determine desktop video mode"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's hook before this case arranges its own.
        compat_d3d8_TestReset();
        c.arrange();
        LogCapture log;
        render::RenderD3D8 other;
        // A missing desktop mode fails windowed init, while full-screen init still succeeds and
        // logs the same line.
        EXPECT_EQ(other.Init(800, 600, 32, c.fullscreen), c.result) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

// ---- Frames

TEST_F(RenderTest, BeginFrameSetsTheFrameStates)
{
    IDirect3DDevice8* device = renderer->GetDevice();
    // Before any frame, blend mode is 0 and filtering is 1. BeginFrame switches blending to mode
    // 1, whose source factor is SRCALPHA.
    EXPECT_EQ(renderer->GetBlendMode(), 0);
    EXPECT_EQ(renderer->GetFiltering(), 1);
    EXPECT_FALSE(renderer->IsInFrame());
    renderer->BeginFrame();
    EXPECT_TRUE(renderer->IsInFrame());
    EXPECT_EQ(renderer->GetBlendMode(), 1);
    EXPECT_EQ(renderer->GetFiltering(), 1);
    DWORD v = 0;
    // The alpha test with reference 1 and GREATEREQUAL discards only pixels whose alpha is 0.
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    device->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 1u);
    device->GetRenderState(D3DRS_ALPHAFUNC, &v);
    EXPECT_EQ(v, DWORD(D3DCMP_GREATEREQUAL));
    // Stage 0 clamps u, so sampling never wraps to the opposite edge of the texture.
    device->GetTextureStageState(0, D3DTSS_ADDRESSU, &v);
    EXPECT_EQ(v, DWORD(D3DTADDRESS_CLAMP));
    device->GetRenderState(D3DRS_SRCBLEND, &v);
    EXPECT_EQ(v, DWORD(D3DBLEND_SRCALPHA));
    renderer->EndFrame();
    EXPECT_FALSE(renderer->IsInFrame());
}

// Lost: no frame. Resettable: the next frame resets the device, applies
// the virtual screen again and draws. A reset that fails waits 100 ms and
// tries again next frame.
TEST_F(RenderTest, LostDevicesSkipFramesUntilTheyCanBeReset)
{
    // While the device is lost, BeginFrame declines to start a frame, and EndFrame outside a frame
    // leaves IsInFrame false.
    compat_d3d8_TestSetCooperativeLevel(D3DERR_DEVICELOST);
    renderer->BeginFrame();
    EXPECT_FALSE(renderer->IsInFrame());
    renderer->EndFrame();
    EXPECT_FALSE(renderer->IsInFrame());

    compat_d3d8_TestSetCooperativeLevel(D3DERR_DEVICENOTRESET);
    // With NOTRESET and a failing Reset there is no frame, and the fixture's sleeps record a
    // single 100 ms wait.
    compat_d3d8_TestFailReset(true);
    renderer->BeginFrame();
    EXPECT_FALSE(renderer->IsInFrame());
    EXPECT_EQ(sleeps, std::vector<DWORD>{100});

    compat_d3d8_TestFailReset(false);
    LogCapture log;
    // Reset succeeds inside BeginFrame. A projection _11 of 2 / 800 shows the 800-wide virtual
    // screen was applied again.
    renderer->BeginFrame();
    EXPECT_TRUE(renderer->IsInFrame());
    EXPECT_TRUE(log.Contains("device->Reset done from within BeginScene"));
    D3DMATRIX projection{};
    renderer->GetDevice()->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_FLOAT_EQ(projection._11, 2.0f / 800);
    renderer->EndFrame();
}

TEST_F(RenderTest, RestoreAndResetApplyTheStoredVirtualScreen)
{
    // The 400 by 300 size is stored after Init, so Restore and Reset both reapply it, giving
    // projection _11 = 2 / 400 = 0.005.
    renderer->SetVirtualSize(400, 300);
    LogCapture log;
    renderer->Restore();
    renderer->Reset();
    EXPECT_TRUE(log.Contains("Resetting D3D device"));
    EXPECT_TRUE(log.Contains("Restting D3D device"));
    D3DMATRIX projection{};
    renderer->GetDevice()->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_FLOAT_EQ(projection._11, 2.0f / 400);
    DWORD planes = 0;
    // 0xF enables four user clip planes.
    renderer->GetDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    EXPECT_EQ(planes, 0xFu);

    // Before Init the size is not stored, so nothing is applied later.
    render::RenderD3D8 other;
    // The size set before Init is dropped, so _11 stays 1.0 rather than 2 / 640.
    other.SetVirtualSize(640, 480);
    ASSERT_TRUE(other.Init(800, 600, 32, false));
    other.Restore();
    other.GetDevice()->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_FLOAT_EQ(projection._11, 1.0f);
}

TEST_F(RenderTest, SwitchingFullScreenResetsTheDeviceAndKeepsDrawing)
{
    LogCapture log;
    // Switching modes resets the device, and the rectangle vertex buffer must be made again
    // without an error line.
    EXPECT_TRUE(renderer->SetFullscreen(true));
    EXPECT_TRUE(log.Contains("Resetting D3D device"));
    EXPECT_FALSE(log.Contains("Error: failed to create rect vertex buffer"));
    EXPECT_TRUE(renderer->SetFullscreen(false));
    renderer->BeginFrame();
    renderer->Clear();
    EXPECT_TRUE(renderer->IsInFrame());
    // Read before Present: the back buffer's contents are not kept after it.
    EXPECT_EQ(At(ReadBack(), 400, 300), 0xFF000000u);
    renderer->EndFrame();
}

// ---- Textures in pages, read back

// Two pictures side by side on one page: each drawn at whole coordinates
// covers exactly its own pixels, point or linear filtered, and nothing of
// the neighbour or the border shows.
TEST_F(RenderTest, AtlasPicturesDrawExactlyWithoutBleeding)
{
    // The left half is 0xFF0000 and the right half 0xC00000, so a shift of one texel across x =
    // 110 would show.
    const auto red = test_support::WritePng(PngKind::Rgb, 20, 10, [](int x, int) {
        return x < 10 ? 0xFFFF0000u : 0xFFC00000u;
    });
    const auto green = test_support::WritePng(PngKind::Rgb, 20, 10, [](int, int) { return 0xFF00FF00u; });
    std::unique_ptr<render::ITexture> first(renderer->LoadTexture(Stream(red)));
    std::unique_ptr<render::ITexture> second(renderer->LoadTexture(Stream(green)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both 20 by 10 pictures share one page, and each reports 22 by 12, its size with the
    // one-pixel border.
    ASSERT_EQ(renderer->GetPages().size(), 1u);
    EXPECT_EQ(first->GetWidth(), 22);
    EXPECT_EQ(first->GetHeight(), 12);

    // Filter 1 is point and filter 2 is linear. The window checked below is the 20 by 10 target
    // plus two pixels on every side.
    for (int filter : {1, 2}) {
        SCOPED_TRACE(filter);
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetFiltering(filter);
        DrawAtlas(first.get(), math::Rect(100, 50, 120, 60));
        // Read inside the frame, before EndFrame presents.
        const auto pixels = ReadBack();
        renderer->EndFrame();
        for (int y = 48; y < 62; ++y)
            for (int x = 98; x < 122; ++x) {
                const bool inside = x >= 100 && x < 120 && y >= 50 && y < 60;
                // Inside the target, pixels read red up to x = 110 and the darker red from there
                // on; everything around it reads black.
                const DWORD expected = !inside ? 0xFF000000u : x < 110 ? 0xFFFF0000u : 0xFFC00000u;
                EXPECT_EQ(At(pixels, x, y), expected) << x << "," << y;
            }
    }
}

// Pictures laid edge to edge, as the board's frame pieces and plates are,
// join without a seam wherever their edges fall between pixels and however
// the virtual screen is scaled; the picture packed beside them in the page
// never shows at their edges. From a file and from a decoded picture alike.
TEST_F(RenderTest, PicturesLaidEdgeToEdgeJoinWithoutASeam)
{
    // Half-transparent, like the frame's shadow, over black: 0x80 green.
    const auto shadow = test_support::WritePng(PngKind::Rgba, 10, 10, [](int, int) { return 0x8000FF00u; });
    // Opaque magenta packed beside the shadow picture on the page. Its red or blue leaking into a
    // seam fails the check below.
    const auto bright = test_support::WritePng(PngKind::Rgba, 10, 10, [](int, int) { return 0xFFFF00FFu; });
    std::unique_ptr<render::ITexture> fromFile(renderer->LoadTexture(Stream(shadow)));
    std::unique_ptr<render::ITexture> besideFile(renderer->LoadTexture(Stream(bright)));
    // The same PNG bytes decoded into an Image and passed to CreateTexture exercise the second
    // path.
    render::Image decoded;
    decoded.Load(std::string(shadow.begin(), shadow.end()), "shadow.png");
    std::unique_ptr<render::ITexture> fromImage(renderer->CreateTexture(decoded));
    decoded.Load(std::string(bright.begin(), bright.end()), "bright.png");
    std::unique_ptr<render::ITexture> besideImage(renderer->CreateTexture(decoded));
    ASSERT_TRUE(fromFile && fromImage && besideFile && besideImage);
    renderer->SetFiltering(2);

    struct Case
    {
        float left, top, side, virtualWidth;
    };
    // The cases mix whole, half and odd fractional positions and sides, with virtual widths of
    // 800, 640, 1000 and 400.
    const Case cases[] = {{100, 50, 10, 800},    {100.5f, 50.5f, 10, 800}, {100.25f, 50.7f, 10.3f, 800},
                          {100, 50, 10, 640},    {100.3f, 50.2f, 9.7f, 1000}, {80, 40, 16, 400}};
    for (render::ITexture* texture : {fromFile.get(), fromImage.get()})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (texture == fromFile.get() ? "file " : "image ") << c.left << ","
                                            << c.top << " side " << c.side << " virtual " << c.virtualWidth);
            // Four by four pieces, drawn the way the board's layers are.
            std::unique_ptr<render::IVertexBuffer> quads(renderer->CreateVertexBuffer(16 * 6));
            quads->Lock();
            // Mapping the unit square gives the picture's rectangle in page coordinates, which
            // every piece shares.
            const math::Rect uv = texture->MapRect(math::Rect(0, 0, 1, 1));
            uint32_t next = 0;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column) {
                    const float l = c.left + float(column) * c.side, t = c.top + float(row) * c.side;
                    const float r = l + c.side, b = t + c.side;
                    // Triangles (l, t), (r, t), (r, b) and (r, b), (l, b), (l, t) together cover
                    // the piece.
                    const float corners[6][4] = {{l, t, uv.left, uv.top},     {r, t, uv.right, uv.top},
                                                 {r, b, uv.right, uv.bottom}, {r, b, uv.right, uv.bottom},
                                                 {l, b, uv.left, uv.bottom},  {l, t, uv.left, uv.top}};
                    for (const auto& v : corners)
                        quads->SetVertex(next++, {v[0], v[1], 0}, math::Vector2(v[2], v[3]),
                                         math::Color(1, 1, 1, 1));
                }
            quads->Unlock();
            quads->SetUsedCount(next);
            // The height is three quarters of the width, for example 640 by 480.
            renderer->SetVirtualSize(c.virtualWidth, c.virtualWidth * 0.75f);
            renderer->BeginFrame();
            renderer->Clear();
            renderer->DrawTriangles(quads.get(), texture);
            const auto pixels = ReadBack();
            renderer->EndFrame();
            // Every pixel more than one in from the outer edges.
            const float scale = 800.0f / c.virtualWidth;
            const int x0 = int(c.left * scale) + 2, x1 = int((c.left + 4 * c.side) * scale) - 2;
            const int y0 = int(c.top * scale) + 2, y1 = int((c.top + 4 * c.side) * scale) - 2;
            int seams = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const DWORD p = At(pixels, x, y);
                    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
                    // Every inner pixel must read 0x80 green within 2 and almost no red or blue,
                    // which is half-alpha green over black.
                    if (red > 2 || blue > 2 || std::abs(green - 0x80) > 2) {
                        // Only the first three bad pixels are reported, while seams counts them
                        // all.
                        if (++seams <= 3)
                            ADD_FAILURE() << std::hex << p << " at " << std::dec << x << "," << y;
                    }
                }
            EXPECT_EQ(seams, 0);
        }
    // Returns the virtual size to 800 by 600 after the last case set its own.
    renderer->SetVirtualSize(800, 600);
}

// Full screen shows the whole 800 by 600 picture scaled to fit the display,
// centred (bars where the shapes differ are checked with the device).
class FullScreenRenderTest : public RenderTest
{
protected:
    // Called in the constructor, which gtest runs before SetUp.
    FullScreenRenderTest() { StartFullscreen(true); }
};

TEST_F(FullScreenRenderTest, PresentScalesTheVirtualScreenIntoTheDisplay)
{
    const auto red = test_support::WritePng(PngKind::Rgb, 400, 300, [](int, int) { return 0xFFFF0000u; });
    std::unique_ptr<render::ITexture> picture(renderer->LoadTexture(Stream(red)));
    renderer->BeginFrame();
    renderer->Clear();
    DrawAtlas(picture.get(), math::Rect(0, 0, 400, 300));
    renderer->EndFrame();
    int w = 0, h = 0;
    // The window is read after EndFrame has presented. Its width must exceed 800, so the display
    // is larger than the virtual screen.
    const auto shown = compat_d3d8_TestReadWindow(renderer->GetDevice(), &w, &h);
    ASSERT_GT(w, 800);
    // For a 1920 by 1080 window, scale = min(2.4, 1.8) = 1.8, the picture becomes 1440 by 1080,
    // left = 240 and top = 0.
    const double scale = std::min(w / 800.0, h / 600.0);
    const int left = int((w - 800 * scale) / 2), top = int((h - 600 * scale) / 2);
    // OR-ing in 0xFF000000 makes each comparison ignore the alpha byte of the read.
    auto at = [&](int x, int y) { return shown[size_t(y) * w + x] | 0xFF000000u; };
    EXPECT_EQ(at(left + 2, top + 2), 0xFFFF0000u);
    // The 400 by 300 red fills the top-left quarter of the virtual screen. A point at (390, 290)
    // lies inside it, and (410, 310) lies outside.
    EXPECT_EQ(at(left + int(390 * scale), top + int(290 * scale)), 0xFFFF0000u);
    EXPECT_EQ(at(left + int(410 * scale), top + int(310 * scale)), 0xFF000000u);
    EXPECT_EQ(at(w - 1, h - 1), 0xFF000000u);
}

TEST_F(RenderTest, PicturesLargerThanAPageGetATextureOfTheirOwn)
{
    // The page border is dropped: the texture is the picture's own size.
    render::Image wide(1100, 20);
    // 1100 is too wide for a page, so a stand-alone TextureD3D8 is made. Dropping one border pixel
    // on each side leaves 1098 by 18.
    std::unique_ptr<render::ITexture> own(renderer->CreateTexture(wide));
    ASSERT_NE(dynamic_cast<render::TextureD3D8*>(own.get()), nullptr);
    EXPECT_EQ(own->GetWidth(), 1098);
    EXPECT_EQ(own->GetHeight(), 18);
    render::Image invalid;
    // An empty Image gives null and creates no page.
    EXPECT_EQ(renderer->CreateTexture(invalid), nullptr);
    EXPECT_TRUE(renderer->GetPages().empty());
    render::Image whole(1024, 1024);
    // The 1024 by 1024 image takes a page of its own, so the 4 by 4 picture after it brings the
    // count to two.
    std::unique_ptr<render::ITexture> full(renderer->CreateTexture(whole));
    ASSERT_NE(full, nullptr);
    render::Image small(4, 4);
    std::unique_ptr<render::ITexture> next(renderer->CreateTexture(small));
    EXPECT_EQ(renderer->GetPages().size(), 2u);
}

TEST_F(RenderTest, CollectingRemovesPagesThatNoTextureUses)
{
    render::Image picture(600, 600);
    // Each 600 by 600 picture needs its own page, so two pictures make two pages.
    std::unique_ptr<render::ITexture> a(renderer->CreateTexture(picture));
    std::unique_ptr<render::ITexture> b(renderer->CreateTexture(picture));
    ASSERT_EQ(renderer->GetPages().size(), 2u);
    // Releasing a leaves its page unused. CollectUnusedTextures removes that page and prints two
    // lines to stderr.
    a.reset();
    testing::internal::CaptureStderr();
    renderer->CollectUnusedTextures();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "REMOVING BaseTextureD3D8\nremoving base texture. 1 textures currently allocated\n");
    ASSERT_EQ(renderer->GetPages().size(), 1u);
    // b's proxy still points at the page that remains.
    EXPECT_EQ(dynamic_cast<render::ProxyTexture*>(b.get())->GetPage(), renderer->GetPages()[0].get());
}

TEST_F(RenderTest, LoadTextureLogsWhatItMadeOfTheStream)
{
    LogCapture log;
    // A null stream returns null without logging anything.
    EXPECT_EQ(renderer->LoadTexture(core::ptr<io::IStream>()), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    testing::internal::CaptureStderr();
    // Bytes that are neither PNG nor JPEG give a line on stderr and a "not texture file" log line.
    EXPECT_EQ(renderer->LoadTexture(Stream({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'})),
              nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "not png or jpg image\n");
    EXPECT_TRUE(log.Contains("not texture file"));
    std::unique_ptr<render::ITexture> texture(
        renderer->LoadTexture(Stream(test_support::WritePng(PngKind::Rgba, 3, 3, [](int, int) { return 0u; }))));
    EXPECT_NE(texture, nullptr);
    EXPECT_TRUE(log.Contains("seems like texture file"));

    // A picture refused for its size says which size and which limit.
    log.Clear();
    testing::internal::CaptureStderr();
    // A picture 5000 pixels wide exceeds the 4096 limit, and the stream's name appears in each of
    // the three log lines.
    EXPECT_EQ(renderer->LoadTexture(Stream(test_support::WritePng(PngKind::Rgb, 5000, 3, [](int, int) { return 0u; }),
                                           "data/gfx/wide.png")),
              nullptr);
    // Discards the stderr text, which is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Picture data/gfx/wide.png of 5000 by 3 refused: larger than 4096 by 4096",
                               "not texture file",
                               "Error loading picture: data/gfx/wide.png : the picture does not decode"}));
}

// ---- Stand-alone textures

uint32_t Gradient(int x, int y)
{
    // Red holds x and green holds y, so each pixel up to 255 by 255 is distinct. For example, (99,
    // 59) gives 0xFF633B00.
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

TEST_F(RenderTest, TexturesFromMemoryBecomeSquarePowersOfTwo)
{
    const auto file = test_support::WritePng(PngKind::Rgb, 100, 60, Gradient);
    // 100 by 60 grows to 128 by 128, the next power of two of the larger side. The scales give the
    // share in use: 100 / 128 and 60 / 128.
    std::unique_ptr<render::TextureD3D8> texture(renderer->CreateTextureFromMemory(Stream(file)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 128);
    EXPECT_FLOAT_EQ(texture->GetScaleU(), 100.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetScaleV(), 60.0f / 128);
    // Locked with true before reading; pixels inside the picture keep their exact colours.
    texture->Lock(true);
    EXPECT_EQ(texture->GetPixel(0, 0), Gradient(0, 0));
    EXPECT_EQ(texture->GetPixel(99, 59), Gradient(99, 59));
    texture->Unlock();

    const auto square = test_support::WritePng(PngKind::Rgb, 64, 64, Gradient);
    texture.reset(renderer->CreateTextureFromMemory(Stream(square)));
    ASSERT_NE(texture, nullptr);
    // 64 by 64 is already a square power of two, so the scale is 1.
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetScaleU(), 1.0f);

    // After SetTextureDepth(2), the JPEG becomes R5G6B5 at two bytes per pixel and the PNG becomes
    // A4R4G4B4.
    renderer->SetTextureDepth(2);
    const auto jpeg = test_support::WriteJpeg(16, 16, false, Gradient);
    texture.reset(renderer->CreateTextureFromMemory(Stream(jpeg, "data/photo.jpg")));
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetD3DTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(texture->GetByteSize(), 16 * 16 * 2);
    texture.reset(renderer->CreateTextureFromMemory(Stream(square, "data/picture.png")));
    texture->GetD3DTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
}

// When the square copy cannot be made, the picture's own texture is the
// answer.
TEST_F(RenderTest, TexturesFromMemoryFallBackToTheFirstTexture)
{
    const auto file = test_support::WritePng(PngKind::Rgb, 100, 60, Gradient);
    struct Case
    {
        void (*arrange)();
        const char* line;
    } cases[] = {
        {[] { compat_d3d8_TestFailCreateTextureAfter(1); }, "Can't create texture"},
        {[] { compat_d3d8_TestFailLockAfter(0); }, "Can't lock texture surface"},
        {[] { compat_d3d8_TestFailLockAfter(1); }, "Can't lock texture"},
    };
    // In every case the answer is the first, unsquared texture: width 100 and scale 1, with the
    // failing step logged.
    for (const Case& c : cases) {
        compat_d3d8_TestReset();
        c.arrange();
        LogCapture log;
        std::unique_ptr<render::TextureD3D8> texture(renderer->CreateTextureFromMemory(Stream(file)));
        ASSERT_NE(texture, nullptr) << c.line;
        EXPECT_EQ(texture->GetWidth(), 100) << c.line;
        EXPECT_EQ(texture->GetScaleU(), 1.0f) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
    compat_d3d8_TestReset();
    LogCapture log;
    // Three bytes that decode as nothing return null with a D3DX error line, and a null stream
    // returns null too.
    EXPECT_EQ(renderer->CreateTextureFromMemory(Stream({1, 2, 3})), nullptr);
    EXPECT_TRUE(log.Contains("Error: D3DXCreateTextureFromFileInMemoryEx"));
    EXPECT_EQ(renderer->CreateTextureFromMemory(core::ptr<io::IStream>()), nullptr);
}

TEST_F(RenderTest, BlankTexturesKeepTheirSizeEvenWhenRefused)
{
    // With creation failing, the object still records 32 by 16 but holds no Direct3D texture.
    compat_d3d8_TestFailCreateTextureAfter(0);
    LogCapture log;
    std::unique_ptr<render::TextureD3D8> texture(renderer->CreateBlankTexture(32, 16));
    EXPECT_TRUE(log.Contains("Can't create texture"));
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 16);
    // Lock on the empty texture does nothing, so IsLocked stays false.
    texture->Lock(false);
    EXPECT_FALSE(texture->IsLocked());
}

} // namespace
} // namespace render_test
