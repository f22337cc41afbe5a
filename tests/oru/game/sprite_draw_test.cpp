/*
 * Draws sprites through the render fixture and checks pixels in the frame read back. SquareEffect
 * is registered under "square" in the effect factory so that under and over effects leave visible,
 * known squares. DrawFrame clears the target to black, draws the sprite and reads back before
 * ending the frame, so any pixel the sprite misses reads opaque black. The tests cover the drawing
 * order of effects and frame, an affine scale and tint, frameless animations with children, and
 * clones sharing frame textures.
 */
#include "oru/game/sprite.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/text.h"
#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/xml_parse.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// A square of one colour ("size" pixels wide, "color" in hex) centred on the
// effect's position; lives while running.
class SquareEffect : public effects::Effect
{
public:
    explicit SquareEffect(const TiXmlElement* element) : Effect(element)
    {
        // A missing size reads as "0", giving a square with no area.
        size = core::ToFloat(element->Attribute("size") ? element->Attribute("size") : "0");
        color = math::Color::FromHex(element->Attribute("color") ? element->Attribute("color") : "");
    }
    static Effect* Create(const TiXmlElement* element) { return new SquareEffect(element); }
    void Draw() override
    {
        // The square spans half its size on each side of the position, so size 40 at 110,110
        // covers 90 to 130.
        const float half = size * 0.5f;
        core::Singleton<render::Render>::Instance()->GetImplementation()->FillRect(
            math::Rect(position.x - half, position.y - half, position.x + half, position.y + half), color);
    }
    bool IsAlive() const override { return running; }

    float size = 0;
    math::Color color;
};

class SpriteDrawTest : public render_test::RenderTest
{
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        // The built-in effect kinds are registered and then "square", so sprite XML here can use
        // both.
        effects::RegisterEffects();
        effects::Factory::Instance()->Register("square", &SquareEffect::Create);
    }
    void TearDown() override
    {
        // Destroying the texture manager keeps textures loaded by one test from being found by the
        // next.
        core::Singleton<render::TextureManager>::Destroy();
        render_test::RenderTest::TearDown();
    }

    static std::unique_ptr<game::Sprite> SpriteFromXml(const std::string& xml)
    {
        TiXmlDocument document("test");
        core::ParseXml(document, xml);
        return std::make_unique<game::Sprite>(document.RootElement());
    }

    std::vector<DWORD> DrawFrame(game::Sprite& sprite)
    {
        renderer->BeginFrame();
        // The black fill is what makes untouched pixels read 0xFF000000.
        renderer->FillRect(math::Rect(0, 0, 800, 600), math::Color(0, 0, 0, 1));
        sprite.Draw();
        std::vector<DWORD> pixels = ReadBack();
        renderer->EndFrame();
        return pixels;
    }

    test_support::ScratchFolder folder;
};

TEST_F(SpriteDrawTest, UnderEffectThenFrameThenOverEffect)
{
    auto sprite = SpriteFromXml(
        "<sprite x='100' y='100' w='20' h='20'>"
        " <animation name='a' default='true' loop='true'><frame length='100' color='00ff00'/>"
        "  <under_effect><square size='40' color='ff0000'/></under_effect>"
        "  <over_effect><square size='6' color='0000ff'/></over_effect></animation>"
        "</sprite>");
    // The sprite covers 100 to 120 with its centre at 110: the under square spans 90 to 130, the
    // over square 107 to 113. So 92 shows only the under effect, 102 the frame drawn over it, 110
    // the over effect, and 135 nothing.
    const std::vector<DWORD> pixels = DrawFrame(*sprite);
    EXPECT_EQ(At(pixels, 92, 92), 0xFFFF0000u);    // the under effect around the frame
    EXPECT_EQ(At(pixels, 102, 102), 0xFF00FF00u);  // the frame over it
    EXPECT_EQ(At(pixels, 110, 110), 0xFF0000FFu);  // the over effect on top
    EXPECT_EQ(At(pixels, 135, 135), 0xFF000000u);
}

TEST_F(SpriteDrawTest, TheAffineAnimationScalesAboutTheCentreAndTintsTheFrame)
{
    auto sprite = SpriteFromXml(
        "<sprite x='100' y='100' w='20' h='20'>"
        " <animation name='a' default='true'><frame length='1000' color='ffffff'/>"
        "  <affine loop='true'><key tm='0'><scale x='2' y='2'/><color value='ff0000'/></key>"
        "   <key tm='100000'><scale x='2' y='2'/><color value='ff0000'/></key></affine>"
        "  <over_effect><square size='4' color='0000ff'/></over_effect></animation>"
        "</sprite>");
    // Scaled twice about the centre 110, the frame covers 90 to 130 and is tinted red, so 92 and
    // 127 are red and 87 is not. The over square of size 4 spans 108 to 112 unscaled, so 114 is
    // frame again.
    const std::vector<DWORD> pixels = DrawFrame(*sprite);
    EXPECT_EQ(At(pixels, 92, 92), 0xFFFF0000u);    // twice the size, tinted red
    EXPECT_EQ(At(pixels, 127, 127), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 87, 87), 0xFF000000u);
    EXPECT_EQ(At(pixels, 110, 110), 0xFF0000FFu);  // the effect is neither scaled nor tinted
    EXPECT_EQ(At(pixels, 114, 114), 0xFFFF0000u);
}

TEST_F(SpriteDrawTest, AnAnimationWithoutFramesDrawsOnlyItsEffectsAndChildren)
{
    auto sprite = SpriteFromXml(
        "<sprite x='100' y='100' w='20' h='20'>"
        " <animation name='a' default='true'><over_effect><square size='4' color='0000ff'/></over_effect></animation>"
        " <sprite x='0' y='0' w='10' h='10'><animation name='b' default='true'><frame color='ff0000'/></animation></sprite>"
        "</sprite>");
    // Moving the parent puts the child at the same corner, 200,200, and the parent's centre at
    // 210,210.
    sprite->SetPosition(200, 200);
    const std::vector<DWORD> pixels = DrawFrame(*sprite);
    EXPECT_EQ(At(pixels, 205, 205), 0xFFFF0000u);  // the child, at the parent's corner
    EXPECT_EQ(At(pixels, 210, 210), 0xFF0000FFu);  // the over effect at the centre
    EXPECT_EQ(At(pixels, 215, 215), 0xFF000000u);  // no frame of its own
}

TEST_F(SpriteDrawTest, ClonesShareTheFrameTexturesAndDrawTheSame)
{
    const std::vector<uint8_t> png =
        test_support::WritePng(test_support::PngKind::Rgba, 8, 8, [](int, int) { return 0xFFFFFF00u; });
    folder.Put("data/gfx/ball.png", std::string(png.begin(), png.end()));
    auto sprite = SpriteFromXml(
        "<sprite x='0' y='0' w='16' h='16'>"
        " <animation name='a' default='true' loop='true'><frame texture='data/gfx/ball.png'/></animation>"
        "</sprite>");
    auto copy = sprite->Clone();
    const auto& source = sprite->GetCurrent()->GetFrames().GetFrames();
    const auto& cloned = copy->GetCurrent()->GetFrames().GetFrames();
    ASSERT_EQ(cloned.size(), 1u);
    ASSERT_TRUE(source[0].tile.texture);
    // The clone points at the same texture object, so cloning does not load the picture again.
    EXPECT_EQ(cloned[0].tile.texture.get(), source[0].tile.texture.get());

    copy->SetPosition(300, 300);
    const std::vector<DWORD> pixels = DrawFrame(*copy);
    EXPECT_EQ(At(pixels, 308, 308), 0xFFFFFF00u);
    // Only the clone was drawn, at 300,300, so the origin stays black.
    EXPECT_EQ(At(pixels, 8, 8), 0xFF000000u);
}

} // namespace
