/*
 * Tests the render facade held by the Render singleton. With no renderer set, it keeps its
 * defaults and refuses mode changes. With a recording renderer set, it forwards display-mode
 * calls, hands down the stored virtual size again and turns text into one DrawTexture call per
 * glyph. RenderFacadeTest destroys the singleton around each test, so every case starts from a new
 * facade. The last test calls the IRender defaults on a renderer that supplies only the required
 * operations.
 */
#include "oru/render/render.h"

#include <gtest/gtest.h>

#include <vector>

#include "oru/render/i_font.h"
#include "oru/render/tile.h"
#include "tests/support/win32_platform.h"

namespace {

// Remembers where text drawing put each glyph.
class RecordingRender : public test_support::NullRender
{
public:
    // One DrawTexture call as the facade made it; only destination, source and texture are kept,
    // and the color is dropped.
    struct Draw
    {
        math::Rect destination;
        math::Rect source;
        render::ITexture* texture;
    };
    std::vector<Draw> draws;
    // Every size the facade passed down, in call order, so a test can see which facade calls send
    // it again.
    std::vector<std::pair<float, float>> virtualSizes;

    void DrawTexture(const math::Rect& destination, const math::Color&, render::ITexture* texture,
                     const math::Rect& source) override
    {
        draws.push_back({destination, source, texture});
    }
    void SetVirtualSize(float w, float h) override { virtualSizes.push_back({w, h}); }
};

// Every glyph is 1/16 of the texture wide and 1/8 high, placed by its code.
class GridFont : public render::IFont
{
public:
    // Glyph c sits in column c % 16 and row c / 16 % 8. For 'a', code 97, that is column 1 and row
    // 6, so its uv starts at left 1/16 and top 0.75. Codes from 128 on wrap back onto the same
    // eight rows.
    GridFont()
    {
        for (int c = 0; c < 256; ++c) {
            float left = float(c % 16) / 16.0f;
            float top = float(c / 16 % 8) / 8.0f;
            glyphs_[c].uv = math::Rect(left, top, left + 1.0f / 16.0f, top + 1.0f / 8.0f);
        }
    }
    core::ptr<render::TextMesh> BuildTextMesh(const std::string&, int, const math::Color&) override { return {}; }
    float MeasureWidth(const std::string&) const override { return 0.0f; }
    const render::Tile& GetGlyph(char c) const override { return glyphs_[static_cast<unsigned char>(c)]; }
    render::ITexture* GetTexture() const override { return reinterpret_cast<render::ITexture*>(0x1000); }
    const render::Tile& GetGlyphTile(char c) const override { return GetGlyph(c); }

private:
    render::Tile glyphs_[256];
};

class RenderFacadeTest : public ::testing::Test
{
protected:
    // The singleton is destroyed on both sides so no test sees another's settings, and no facade
    // outlives a test while still pointing at that test's local renderer.
    void SetUp() override { core::Singleton<render::Render>::Destroy(); }
    void TearDown() override { core::Singleton<render::Render>::Destroy(); }
    render::Render* Facade() { return core::Singleton<render::Render>::Instance(); }
};

TEST_F(RenderFacadeTest, NewFacadeHasNoRendererAndItsDefaults)
{
    EXPECT_EQ(Facade()->GetImplementation(), nullptr);
    EXPECT_EQ(Facade()->GetLod(), 10);
    EXPECT_FALSE(Facade()->SetVideoMode(800, 600, 32, false));
    // 640 by 480 virtual over the 800 by 600 video mode just stored.
    EXPECT_FLOAT_EQ(Facade()->GetScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(Facade()->GetScaleY(), 0.8f);
    // Without a renderer nothing changes, not even the video size.
    Facade()->ChangeResolution(320, 240);
    EXPECT_FLOAT_EQ(Facade()->GetScaleX(), 0.8f);
    EXPECT_FALSE(Facade()->SetFullscreen(true));
    Facade()->SetCursor(core::ptr<render::ITexture>());
    Facade()->Restore();
    Facade()->EnableMask();
}

TEST_F(RenderFacadeTest, DisplayModeCallsReachTheRenderer)
{
    RecordingRender renderer;
    Facade()->SetImplementation(&renderer);
    EXPECT_EQ(Facade()->GetImplementation(), &renderer);
    EXPECT_TRUE(Facade()->SetVideoMode(1024, 768, 32, true));
    // initCalls and fullscreenCalls are not declared in RecordingRender, so they come from
    // NullRender; SetVideoMode reaches the renderer exactly once.
    EXPECT_EQ(renderer.initCalls, 1);
    EXPECT_TRUE(Facade()->SetFullscreen(false));
    EXPECT_EQ(renderer.fullscreenCalls, std::vector<bool>{false});
    Facade()->SetVirtualSize(800, 600);
    Facade()->Restore();
    Facade()->ChangeResolution(400, 300);
    // The scale is virtual size over video size: 800 / 400 gives 2, just as 640 / 800 gave 0.8 in
    // the test above.
    EXPECT_FLOAT_EQ(Facade()->GetScaleX(), 2.0f);
    // SetVirtualSize, Restore and ChangeResolution each hand the renderer the stored 800 by 600,
    // hence three equal entries.
    EXPECT_EQ(renderer.virtualSizes, (std::vector<std::pair<float, float>>{{800, 600}, {800, 600}, {800, 600}}));
}

TEST_F(RenderFacadeTest, TextIsMeasuredAndDrawnGlyphByGlyph)
{
    RecordingRender renderer;
    Facade()->SetImplementation(&renderer);
    GridFont font;
    // size 10: each glyph, 1/16 of the texture, is 10 wide and 20 high.
    EXPECT_FLOAT_EQ(Facade()->MeasureText(&font, 10.0f, "abc"), 30.0f);
    EXPECT_FLOAT_EQ(Facade()->MeasureText(&font, 10.0f, ""), 0.0f);

    // Where the first of three 10-wide glyphs starts for text anchored at x 100. Alignment 0
    // starts there, 1 ends the 30-wide text there (100 - 30 = 70) and 2 centres it (100 - 15 =
    // 85). 7 is expected to fall back to the start-at-x placement.
    struct Case
    {
        int alignment;
        float firstLeft;
    } cases[] = {{0, 100.0f}, {1, 70.0f}, {2, 85.0f}, {7, 100.0f}};
    for (const Case& c : cases) {
        renderer.draws.clear();
        Facade()->DrawText(&font, 10.0f, 100.0f, 50.0f, std::string("abc"), math::Color(1, 1, 1, 1), c.alignment);
        ASSERT_EQ(renderer.draws.size(), 3u);
        EXPECT_FLOAT_EQ(renderer.draws[0].destination.left, c.firstLeft) << c.alignment;
        // Glyphs follow at a step of 10, so the third starts 20 after the first.
        EXPECT_FLOAT_EQ(renderer.draws[2].destination.left, c.firstLeft + 20.0f);
        EXPECT_FLOAT_EQ(renderer.draws[0].destination.top, 50.0f);
        // A height of 20 at size 10 follows the glyph's uv, which is twice as high (1/8) as it is
        // wide (1/16).
        EXPECT_FLOAT_EQ(renderer.draws[0].destination.bottom, 70.0f);
        // The source rectangle is the glyph's uv exactly as the font gives it.
        EXPECT_EQ(renderer.draws[1].source.left, font.GetGlyph('b').uv.left);
        EXPECT_EQ(renderer.draws[0].texture, font.GetTexture());
    }

    renderer.draws.clear();
    // The Vector2 overload: empty text draws nothing, even when centred.
    Facade()->DrawText(&font, 10.0f, math::Vector2(0, 0), "", math::Color(), 2);
    EXPECT_TRUE(renderer.draws.empty());
    Facade()->DrawText(&font, 10.0f, math::Vector2(5, 6), "ab", math::Color(), 0);
    ASSERT_EQ(renderer.draws.size(), 2u);
    // The second glyph of "ab" drawn from x 5 starts at 5 + 10.
    EXPECT_FLOAT_EQ(renderer.draws[1].destination.left, 15.0f);
    EXPECT_FLOAT_EQ(renderer.draws[1].destination.top, 6.0f);
}

// The defaults are called through the interface; apart from the two results checked, the test only
// needs each call to return.
TEST(RenderInterfaceDefaults, RendererWithOnlyTheRequiredOperations)
{
    test_support::NullRender plain;
    render::IRender& r = plain;
    EXPECT_TRUE(r.IsInFrame());
    // The qualified call skips any override and runs IRender's own Init, which reports failure.
    EXPECT_FALSE(r.render::IRender::Init(800, 600, 32, false));
    r.Spare1();
    r.Spare2();
    r.MultiplyAlpha(0.5f);
    r.PushColor();
    r.PopColor();
    r.BeginMaskWrite();
    r.SetCursor(core::ptr<render::ITexture>());
}

} // namespace
