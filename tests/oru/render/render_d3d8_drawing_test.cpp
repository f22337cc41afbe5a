// The renderer's drawing half, read back pixel by pixel: transforms and
// their stacks, clipping under a moved world, the stencil mask, the blend
// and filter modes, the colour and alpha modulation, rectangles, triangles,
// quads and culling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "oru/render/i_index_buffer.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/image.h"
#include "oru/render/texture_d3d8.h"
#include "oru/render/tile.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"

namespace render_test {
namespace {

using test_support::LogCapture;

// Draws through the renderer inside an open frame and checks what reaches the back buffer. Each
// test calls the renderer's public draw and state calls, reads the target back with ReadBack, and
// compares single pixels or whole rectangles through At, Near and ExpectRect. DrawingTest begins a
// frame and clears it before every test and ends the frame afterwards, so each test starts from a
// black 800 by 600 target. Some tests also query the Direct3D device for render and texture-stage
// states. Several use the compat_d3d8 hooks to make buffer creation or locking fail.
constexpr DWORD kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
const math::Color kRedColor(1, 0, 0, 1), kGreenColor(0, 1, 0, 1), kBlueColor(0, 0, 1, 1), kWhiteColor(1, 1, 1, 1);

// Each channel within one step of rounding.
::testing::AssertionResult Near(DWORD actual, DWORD expected, int tolerance = 2)
{
    // Only red, green and blue are compared, through shifts 16, 8 and 0; alpha is ignored. For
    // example, an actual 0xFFBE8141 against an expected 0xFFBF8040 passes with tolerance 2, while
    // any channel off by 3 fails.
    for (int shift : {16, 8, 0}) {
        const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

// Every test of this fixture runs inside the single frame that SetUp opens, so draws need no
// BeginFrame of their own.
class DrawingTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // BeginFrame must come before Clear and the draws. Clear leaves the back buffer black, so
        // undrawn pixels read kBlack.
        renderer->BeginFrame();
        renderer->Clear();
    }

    void TearDown() override
    {
        // TearDown still runs when an ASSERT ends a test body early, so the frame is always
        // closed.
        renderer->EndFrame();
        RenderTest::TearDown();
    }

    // An atlas texture of a w by h picture (with its transparent border).
    core::ptr<render::ITexture> Picture(unsigned w, unsigned h, const std::function<uint32_t(int, int)>& pixel)
    {
        // Picture pixel (x, y) goes to (x + 1, y + 1) with a stride of w + 2. For w = 4, pixel (0,
        // 0) lands at index 1 * 6 + 1 = 7. The border pixels keep whatever the Image constructor
        // gave them.
        render::Image image(w + 2, h + 2);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                image.pixels[(y + 1) * (w + 2) + x + 1] = pixel(int(x), int(y));
        return core::ptr<render::ITexture>(renderer->CreateTexture(image));
    }

    // Four by four opaque white, so a tile drawn with it shows its tile or modulation colour
    // unchanged.
    core::ptr<render::ITexture> White() { return Picture(4, 4, [](int, int) { return 0xFFFFFFFFu; }); }

    // Every pixel of the rectangle has the colour, and the ring around it
    // the outside colour.
    void ExpectRect(const std::vector<DWORD>& pixels, int l, int t, int r, int b, DWORD inside, DWORD outside)
    {
        // Runs one pixel beyond each side, from t - 1 to b and from l - 1 to r inclusive. It
        // checks the half-open rectangle [l, r) x [t, b) plus its one-pixel ring, and skips ring
        // pixels that fall off the 800 by 600 target. For example, l = 0 skips column -1.
        for (int y = t - 1; y <= b; ++y)
            for (int x = l - 1; x <= r; ++x) {
                if (x < 0 || y < 0 || x >= 800 || y >= 600)
                    continue;
                const bool in = x >= l && x < r && y >= t && y < b;
                // ASSERT_EQ leaves only this helper on the first wrong pixel, so one bad rectangle
                // reports once and the calling test carries on.
                ASSERT_EQ(At(pixels, x, y), in ? inside : outside) << x << "," << y;
            }
    }

    // A buffer of triangles with one colour.
    std::unique_ptr<render::IVertexBuffer> Triangles(const std::vector<math::Vector2>& corners,
                                                     const math::Color& color, render::ITexture* texture = nullptr)
    {
        // Owners map texture coordinates into the page themselves.
        const math::Vector2 uv = texture != nullptr ? texture->MapPoint({0.5f, 0.5f}) : math::Vector2(0, 0);
        // Capacity equals the corner count. Every vertex gets the same uv (the texture's mapped
        // centre, or (0, 0) without a texture) and the same colour.
        std::unique_ptr<render::IVertexBuffer> buffer(renderer->CreateVertexBuffer(uint32_t(corners.size())));
        buffer->Lock();
        for (size_t i = 0; i < corners.size(); ++i)
            buffer->SetVertex(uint32_t(i), {corners[i].x, corners[i].y, 0}, uv, color);
        buffer->Unlock();
        // The used count is set after Unlock and decides how many vertices a draw takes; the
        // five-vertex culling case relies on this.
        buffer->SetUsedCount(uint32_t(corners.size()));
        return buffer;
    }
};

// ---- Transforms and clipping

TEST_F(DrawingTest, WorldAndViewStacksKeepDeviceMatrices)
{
    const math::Matrix shift = math::Matrix::Translation(100, 50, 0);
    renderer->SetWorld(shift);
    EXPECT_EQ(renderer->GetWorld(), shift);
    renderer->FillRect(math::Rect(0, 0, 10, 10), kGreenColor);
    ExpectRect(ReadBack(), 100, 50, 110, 60, kGreen, kBlack);
    // PushWorld saves the translation; the first PopWorld restores exactly it.
    renderer->PushWorld();
    // The given matrix acts first, inside the current one.
    renderer->MultiplyWorld(math::Matrix::Scale(2, 2, 1));
    // (1, 1) is scaled to (2, 2) and then shifted by (100, 50), giving (102, 52). The other order
    // would give (202, 102).
    const math::Vector2 p = renderer->GetWorld().TransformPoint({1, 1});
    EXPECT_FLOAT_EQ(p.x, 102);
    EXPECT_FLOAT_EQ(p.y, 52);
    renderer->PopWorld();
    EXPECT_EQ(renderer->GetWorld(), shift);
    renderer->PopWorld();   // empty: nothing changes
    EXPECT_EQ(renderer->GetWorld(), shift);

    // The view stack is separate from the world stack. Composing the translation with itself puts
    // 100 + 100 = 200 into m[3], and only x carries 100, so that index holds the x shift.
    renderer->SetView(shift);
    renderer->PushView();
    renderer->MultiplyView(shift);
    EXPECT_FLOAT_EQ(renderer->GetView().m[3], 200);
    renderer->PopView();
    // The second PopView finds the stack empty and leaves the view as it is, like PopWorld above.
    renderer->PopView();
    EXPECT_EQ(renderer->GetView(), shift);
}

TEST_F(DrawingTest, ClipRectangleFollowsTheWorldAndItsStack)
{
    renderer->SetWorld(math::Matrix::Translation(100, 50, 0));
    // The clip rectangle is given in world space and stored in device pixels: (0, 0, 10, 10) under
    // the (100, 50) shift reads back as (100, 50, 110, 60).
    renderer->SetClipRect(math::Rect(0, 0, 10, 10));
    const math::Rect clip = renderer->GetClipRect();
    EXPECT_EQ(clip.left, 100);
    EXPECT_EQ(clip.top, 50);
    EXPECT_EQ(clip.right, 110);
    EXPECT_EQ(clip.bottom, 60);
    // Resetting the world does not move the stored clip, so a full-screen fill lands only in the
    // 10 by 10 device square.
    renderer->SetWorld(math::Matrix::Identity);
    renderer->FillRect(math::Rect(0, 0, 800, 600), kGreenColor);
    ExpectRect(ReadBack(), 100, 50, 110, 60, kGreen, kBlack);

    // Off while disabled; on again with the pushed rectangle after the pop.
    renderer->PushClip();
    renderer->DisableClip();
    renderer->FillRect(math::Rect(0, 0, 800, 600), kBlueColor);
    EXPECT_EQ(At(ReadBack(), 5, 5), kBlue);
    // After the pop the red fill covers only the square again, and the ring around it stays blue
    // from the unclipped fill.
    renderer->PopClip();
    renderer->FillRect(math::Rect(0, 0, 800, 600), kRedColor);
    ExpectRect(ReadBack(), 100, 50, 110, 60, kRed, kBlue);
    EXPECT_EQ(renderer->GetClipRect().left, 100);
    renderer->PopClip();   // empty: clipping stays as it is
    EXPECT_EQ(renderer->GetClipRect().right, 110);
}

// ---- Stencil mask

TEST_F(DrawingTest, MaskRevealsThePictureOnlyInsideTheShape)
{
    renderer->FillRect(math::Rect(0, 0, 100, 100), kBlueColor);
    // The order matters: clear the stencil, enable testing, then write the shape. Mode 3 leaves
    // the colour buffer unchanged, so the red triangle goes only into the mask.
    renderer->ClearMask();
    renderer->EnableMask();
    renderer->BeginMaskWrite();
    renderer->SetBlendMode(3);
    renderer->FillTriangle({20, 20}, {60, 20}, {20, 60}, kRedColor);
    renderer->EndMaskWrite();
    // Mode 1 is ordinary alpha blending. The green tile spans the whole 100 by 100 square, but
    // only pixels inside the triangle pass the stencil.
    renderer->SetBlendMode(1);
    renderer->DrawTile(math::Rect(0, 0, 100, 100), render::Tile(White(), kGreenColor));
    // The red square at x = 200 would be masked out if the mask stayed on.
    renderer->DisableMask();
    renderer->FillRect(math::Rect(200, 0, 210, 10), kRedColor);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 10, 10), kBlue);   // outside the shape
    EXPECT_EQ(At(pixels, 25, 25), kGreen);  // inside: revealed
    EXPECT_EQ(At(pixels, 55, 55), kBlue);   // beyond the diagonal
    EXPECT_EQ(At(pixels, 205, 5), kRed);    // the mask is off again
}

// ---- Blend modes

TEST_F(DrawingTest, BlendModesCombineWithAKnownBackground)
{
    // Background 0x80 grey; source (1, 0.5, 0) at alpha 0.5.
    const math::Color grey(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1), source(1, 0.5f, 0, 0.5f);
    struct Case
    {
        int mode;
        DWORD expected;
    } cases[] = {
        {0, 0xFFFF7F00}, // opaque
        {1, 0xFFBF8040}, // 255*.5+128*.5, 127*.5+128*.5, 128*.5
        {2, 0xFFFFBF80}, // source * alpha + background
        {3, 0xFF808080}, // unchanged
        {4, 0xFFFF7F00}, // replace
        {5, 0xFF804000}, // source * background
        {6, 0xFFFFFF80}, // source + background
    };
    // Each mode gets its own 10-pixel square at x = mode * 20. The grey is laid with mode 0 first,
    // so every mode blends over the same background.
    for (const Case& c : cases) {
        const int x = c.mode * 20;
        renderer->SetBlendMode(0);
        renderer->FillRect(math::Rect(float(x), 0, float(x + 10), 10), grey);
        renderer->SetBlendMode(c.mode);
        EXPECT_EQ(renderer->GetBlendMode(), c.mode);
        renderer->FillRect(math::Rect(float(x), 0, float(x + 10), 10), source);
    }
    const auto pixels = ReadBack();
    // Near absorbs rounding. For example, mode 1's green is 127 * 0.5 + 128 * 0.5 = 127.5, which
    // may come out as 0x7F or 0x80.
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(pixels, c.mode * 20 + 5, 5), c.expected)) << "mode " << c.mode;

    // Another mode sets the texture stages only.
    IDirect3DDevice8* device = renderer->GetDevice();
    // Stage 1's COLORARG2 is first set to CURRENT, so reading D3DTA_SPECULAR afterwards shows that
    // mode 7 wrote it.
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    renderer->SetBlendMode(7);
    EXPECT_EQ(renderer->GetBlendMode(), 7);
    DWORD v = 0;
    // SRCBLEND still holds ONE from the mode-6 pass, which shows mode 7 left the blend render
    // states untouched.
    device->GetRenderState(D3DRS_SRCBLEND, &v);
    EXPECT_EQ(v, DWORD(D3DBLEND_ONE));   // mode 6's
    device->GetTextureStageState(1, D3DTSS_COLORARG2, &v);
    EXPECT_EQ(v, DWORD(D3DTA_SPECULAR));
}

// ---- Filtering

TEST_F(DrawingTest, FilteringSetsBothFiltersOrKeepsThemForOtherModes)
{
    IDirect3DDevice8* device = renderer->GetDevice();
    const DWORD filters[] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    // Modes 0 to 3 map to NONE, POINT, LINEAR and ANISOTROPIC for both magnification and
    // minification. The start value 99 shows each call really wrote both states.
    for (int mode = 0; mode < 4; ++mode) {
        renderer->SetFiltering(mode);
        DWORD mag = 99, minification = 99;
        device->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
        device->GetTextureStageState(0, D3DTSS_MINFILTER, &minification);
        EXPECT_EQ(mag, filters[mode]);
        EXPECT_EQ(minification, filters[mode]);
    }
    // Mode 5 is stored and reported back but changes neither filter, so magnification keeps
    // ANISOTROPIC from mode 3.
    renderer->SetFiltering(5);
    EXPECT_EQ(renderer->GetFiltering(), 5);
    DWORD mag = 0;
    device->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
    EXPECT_EQ(mag, DWORD(D3DTEXF_ANISOTROPIC));

    // A black and a white texel stretched over 40 pixels: point sampling
    // keeps the hard edge, linear sampling blends across it.
    const auto picture = Picture(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
    // With point sampling, the two texels stretched over 40 pixels split at u = 0.5. The centre of
    // pixel 19 samples black and the centre of pixel 20 samples white.
    renderer->SetFiltering(1);
    renderer->DrawTile(math::Rect(0, 0, 40, 10), render::Tile(picture));
    renderer->SetFiltering(2);
    renderer->DrawTile(math::Rect(0, 20, 40, 30), render::Tile(picture));
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 19, 5), kBlack);
    EXPECT_EQ(At(pixels, 20, 5), 0xFFFFFFFFu);
    // Linear sampling gives the row a grey between the texels at the edge. Only the blue channel
    // is checked, and it must lie strictly between 0x20 and 0xE0.
    const DWORD middle = At(pixels, 20, 25) & 0xFF;
    EXPECT_GT(middle, 0x20u);
    EXPECT_LT(middle, 0xE0u);
}

// ---- Colour and alpha modulation

TEST_F(DrawingTest, ColourModulationReplacesTheDrawsColourButNotFillRects)
{
    const auto white = White();
    // The modulation red replaces the blue vertex colour of DrawTile, FillTriangle and
    // DrawTexture, while FillRect keeps its own blue.
    renderer->PushColor();
    renderer->MultiplyColor(kRedColor);
    renderer->DrawTile(math::Rect(0, 0, 10, 10), render::Tile(white, kBlueColor));
    renderer->FillRect(math::Rect(20, 0, 30, 10), kBlueColor);
    renderer->FillTriangle({40, 0}, {50, 0}, {40, 10}, kBlueColor);
    renderer->DrawTexture(math::Rect(60, 0, 70, 10), kBlueColor, white.get(), math::Rect(0, 0, 1, 1));
    // After the pop the tile at x = 80 shows its own blue again.
    renderer->PopColor();
    renderer->DrawTile(math::Rect(80, 0, 90, 10), render::Tile(white, kBlueColor));
    renderer->PopColor();   // nothing pushed: nothing changes
    renderer->DrawTile(math::Rect(100, 0, 110, 10), render::Tile(white, kBlueColor));
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 5, 5), kRed);
    EXPECT_EQ(At(pixels, 25, 5), kBlue);
    // The point (41, 1) lies inside the triangle (40, 0), (50, 0), (40, 10).
    EXPECT_EQ(At(pixels, 41, 1), kRed);
    EXPECT_EQ(At(pixels, 65, 5), kRed);
    EXPECT_EQ(At(pixels, 85, 5), kBlue);
    EXPECT_EQ(At(pixels, 105, 5), kBlue);
}

// On black with ordinary transparency a drawn colour c at alpha a reads c * a.
TEST_F(DrawingTest, AlphaModulationCombinesWithTheColour)
{
    const auto white = White();
    struct Case
    {
        std::function<void(render::RenderD3D8&)> arrange;
        DWORD expected;
    } cases[] = {
        // The tile's own colour at alpha 0.5 * 0.5.
        {[](render::RenderD3D8& r) { r.MultiplyAlpha(0.5f); r.MultiplyAlpha(0.5f); }, 0xFF3F003F},
        // (1, 1, 1, 0.5) after alpha 0.5: white at 0.25.
        {[](render::RenderD3D8& r) { r.MultiplyAlpha(0.5f); r.MultiplyColor({1, 1, 1, 0.5f}); }, 0xFF3F3F3F},
        // Colour first, then alpha: the colour's alpha times the new one.
        {[](render::RenderD3D8& r) { r.MultiplyColor({0, 1, 0, 0.5f}); r.MultiplyAlpha(0.5f); }, 0xFF003F00},
        // Reset alpha: the modulation colour keeps its own alpha.
        {[](render::RenderD3D8& r) { r.MultiplyColor({0, 1, 0, 0.5f}); r.MultiplyAlpha(0.25f); r.ResetAlpha(); },
         0xFF001F00},
        // With both off the alpha starts afresh.
        {[](render::RenderD3D8& r) { r.MultiplyColor({0, 1, 0, 0.25f}); r.ResetColor(); r.MultiplyAlpha(0.5f); },
         0xFF7F007F},
    };
    // Each case runs between PushColor and PopColor so its modulation stays out of the next
    // square. Squares sit at x = i * 20.
    for (size_t i = 0; i < std::size(cases); ++i) {
        renderer->PushColor();
        cases[i].arrange(*renderer);
        const float x = float(i) * 20;
        // The tile colour is magenta. Case 0 draws it at alpha 0.5 * 0.5 = 0.25 over black, giving
        // 255 * 0.25 ≈ 0x3F in red and blue.
        renderer->DrawTile(math::Rect(x, 0, x + 10, 10), render::Tile(white, math::Color(1, 0, 1, 1)));
        renderer->PopColor();
    }
    const auto pixels = ReadBack();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Near(At(pixels, int(i) * 20 + 5, 5), cases[i].expected)) << "case " << i;
}

// ---- Rectangles, quads and failures

TEST_F(DrawingTest, DrawsWithoutATextureAreUntexturedAndQuadsLeaveBlendingOff)
{
    // An empty texture pointer in the tile draws the plain vertex colour, here green, with no
    // sampling.
    renderer->DrawTile(math::Rect(0, 0, 10, 10), render::Tile(core::ptr<render::ITexture>(), kGreenColor));
    renderer->DrawTexture(math::Rect(20, 0, 30, 10), kBlueColor, nullptr, math::Rect(0, 0, 1, 1));
    // FillQuad leaves blending switched off behind it, which the next draw shows.
    renderer->FillQuad(math::Quad(math::Rect(40, 0, 50, 10)), kRedColor);
    // Blending is still off: half alpha draws at full strength.
    renderer->DrawTile(math::Rect(60, 0, 70, 10), render::Tile(White(), math::Color(0, 1, 0, 0.5f)));
    const auto pixels = ReadBack();
    ExpectRect(pixels, 0, 0, 10, 10, kGreen, kBlack);
    ExpectRect(pixels, 20, 0, 30, 10, kBlue, kBlack);
    EXPECT_EQ(At(pixels, 45, 5), kRed);
    // The half-alpha green reads full 0xFF green because nothing blended it with the black below.
    EXPECT_EQ(At(pixels, 65, 5), kGreen);
}

TEST_F(DrawingTest, AFailedLockOfTheRectangleBufferSkipsTheDraw)
{
    // Drawn before the hook is set, so its green square shows that earlier draws are unaffected.
    renderer->FillRect(math::Rect(0, 0, 10, 10), kGreenColor);
    // With the hook at 0, each of the three draws below fails to lock the shared rectangle buffer.
    // Each logs one line and draws nothing.
    compat_d3d8_TestFailBufferLockAfter(0);
    LogCapture log;
    renderer->FillRect(math::Rect(20, 0, 30, 10), kRedColor);
    renderer->DrawTile(math::Rect(40, 0, 50, 10), render::Tile(core::ptr<render::ITexture>(), kRedColor));
    renderer->FillTriangle({60, 0}, {70, 0}, {60, 10}, kRedColor);
    EXPECT_EQ(log.Lines(), std::vector<std::string>(3, "Can't lock rect vertex buffer"));
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 5, 5), kGreen);
    EXPECT_EQ(At(pixels, 25, 5), kBlack);
    EXPECT_EQ(At(pixels, 45, 5), kBlack);
    EXPECT_EQ(At(pixels, 61, 1), kBlack);
}

TEST_F(DrawingTest, TexturedQuadsAndTheTwoTextureRectangle)
{
    // Stand-alone textures keep the picture in the share their scale says.
    std::unique_ptr<render::TextureD3D8> red(renderer->CreateBlankTexture(8, 8));
    std::unique_ptr<render::TextureD3D8> white(renderer->CreateBlankTexture(8, 8));
    // The texture is locked before writing. It gets a blue fill, then a 4 by 4 red corner at the
    // top left.
    red->Lock(false);
    red->Fill(math::Color(0, 0, 1, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            red->SetPixelRaw(x, y, kRed);
    red->Unlock();
    // Scale 0.5 maps uv 0 to 1 onto the top-left 4 by 4 texels. The whole 20 by 20 quad is
    // therefore red, including (2, 2) and (18, 18), and no blue shows.
    red->SetScale(0.5f, 0.5f);
    white->Lock(false);
    white->Fill(kWhiteColor);
    white->Unlock();
    renderer->DrawTexturedQuad(math::Quad(math::Rect(0, 0, 20, 20)), kWhiteColor, red.get(),
                               math::Rect(0, 0, 1, 1));
    // DrawTileQuad with an empty texture fills the quad with the plain tile colour.
    renderer->DrawTileQuad(math::Quad(math::Rect(40, 0, 60, 20)),
                           render::Tile(core::ptr<render::ITexture>(), kGreenColor));
    // Stage 1 gives the second texture times the second colour.
    renderer->DrawDualTexture(math::Rect(80, 0, 100, 20), kWhiteColor, red.get(), math::Rect(0, 0, 1, 1),
                              kGreenColor, white.get());
    // Drawn last, so its pixel at (125, 5) tests the stage state that DrawDualTexture leaves
    // behind.
    renderer->DrawTile(math::Rect(120, 0, 130, 10), render::Tile(White(), kBlueColor));
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 2, 2), kRed);
    EXPECT_EQ(At(pixels, 18, 18), kRed);
    EXPECT_EQ(At(pixels, 50, 10), kGreen);
    // The pixel reads green, not red: stage 1's white texel times green determines the output,
    // over the red first texture.
    EXPECT_EQ(At(pixels, 90, 10), kGreen);
    // Stage 1 is empty again afterwards.
    EXPECT_EQ(At(pixels, 125, 5), kBlue);
}

// ---- Triangles from buffers and culling

// Two triangles: one clockwise on the screen (y downwards), one
// counter-clockwise. Indexed drawing culls the second; plain drawing
// culls nothing.
TEST_F(DrawingTest, IndexedTrianglesCullCounterClockwiseOnesPlainOnesDoNot)
{
    // The first triangle is (0, 0), (20, 0), (0, 20) and the second is (40, 0), (40, 20), (60, 0).
    // Pixel (4, 4) lies in the first and (44, 4) in the second, since 44 + 4 < 60.
    const std::vector<math::Vector2> corners = {{0, 0}, {20, 0}, {0, 20}, {40, 0}, {40, 20}, {60, 0}};
    auto vertices = Triangles(corners, kGreenColor);
    std::unique_ptr<render::IIndexBuffer> indices(renderer->CreateIndexBuffer(6));
    indices->Lock();
    // Identity indices, so the indexed draw sees the same two triangles with the same winding.
    for (uint32_t i = 0; i < 6; ++i)
        indices->Set(i, i);
    indices->Unlock();
    indices->SetUsedCount(6);
    renderer->DrawIndexedTriangles(vertices.get(), indices.get(), nullptr);
    auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 4, 4), kGreen);
    EXPECT_EQ(At(pixels, 44, 4), kBlack);

    // Clear works mid-frame and returns the target to black before the plain draw.
    renderer->Clear();
    renderer->DrawTriangles(vertices.get(), nullptr);
    pixels = ReadBack();
    EXPECT_EQ(At(pixels, 4, 4), kGreen);
    EXPECT_EQ(At(pixels, 44, 4), kGreen);

    // Five used vertices make one triangle.
    renderer->Clear();
    // The two vertices after the first triangle cannot form a second one, so (44, 4) stays black.
    vertices->SetUsedCount(5);
    renderer->DrawTriangles(vertices.get(), nullptr);
    pixels = ReadBack();
    EXPECT_EQ(At(pixels, 4, 4), kGreen);
    EXPECT_EQ(At(pixels, 44, 4), kBlack);
}

TEST_F(DrawingTest, TrianglesAreDrawnInTheModulationColourAndAtlasTextures)
{
    const auto white = White();
    const std::vector<math::Vector2> corners = {{0, 0}, {20, 0}, {0, 20}};
    // The vertices carry green and the uv of the white page texture's centre.
    auto vertices = Triangles(corners, kGreenColor, white.get());
    renderer->PushColor();
    // The modulation red overrides the green stored in the vertices.
    renderer->MultiplyColor(kRedColor);
    renderer->DrawTriangles(vertices.get(), white.get());
    renderer->PopColor();
    EXPECT_EQ(At(ReadBack(), 4, 4), kRed);
    // The colour stays in the vertices until their owner writes them again.
    renderer->DrawTriangles(vertices.get(), white.get());
    EXPECT_EQ(At(ReadBack(), 4, 4), kRed);
}

TEST_F(DrawingTest, BuffersWithoutADeviceBufferDrawNothing)
{
    // Vertex buffer creation fails, and index buffers are refused in both 16- and 32-bit formats,
    // so neither object gets a device buffer.
    compat_d3d8_TestFailCreateVertexBufferAfter(0);
    compat_d3d8_TestFailIndexFormat(D3DFMT_INDEX16, true);
    compat_d3d8_TestFailIndexFormat(D3DFMT_INDEX32, true);
    LogCapture log;
    std::unique_ptr<render::IVertexBuffer> vertices(renderer->CreateVertexBuffer(6));
    std::unique_ptr<render::IIndexBuffer> indices(renderer->CreateIndexBuffer(6));
    EXPECT_TRUE(log.Contains("Error: failed to create vertex buffer of size 6"));
    EXPECT_TRUE(log.Contains("Error: failed to create index buffer"));
    // The failed vertex buffer reports capacity 0 and clamps a used count of 6 down to 0. The
    // index buffer still reports its requested 6.
    EXPECT_EQ(vertices->GetCapacity(), 0u);
    EXPECT_EQ(indices->GetCapacity(), 6u);
    vertices->SetUsedCount(6);
    EXPECT_EQ(vertices->GetUsedCount(), 0u);
    // Both draws must return without drawing, so the top-left pixel stays black.
    renderer->DrawTriangles(vertices.get(), nullptr);
    renderer->DrawIndexedTriangles(vertices.get(), indices.get(), nullptr);
    EXPECT_EQ(At(ReadBack(), 0, 0), kBlack);
}

// ---- Hardware cursor

TEST_F(DrawingTest, CursorShowsAStandAloneTextureAndHidesWithout)
{
    std::unique_ptr<render::TextureD3D8> arrow(renderer->CreateBlankTexture(16, 16));
    IDirect3DDevice8* device = renderer->GetDevice();
    // release hands ownership of the texture to the core::ptr that SetCursor receives.
    core::ptr<render::ITexture> handle(arrow.release());
    renderer->SetCursor(handle);
    // ShowCursor returns the previous visibility. TRUE here means SetCursor with a texture had
    // already shown the cursor, and FALSE below means the empty pointer hid it.
    EXPECT_EQ(device->ShowCursor(TRUE), TRUE);
    renderer->SetCursor(core::ptr<render::ITexture>());
    EXPECT_EQ(device->ShowCursor(FALSE), FALSE);
}

} // namespace
} // namespace render_test
