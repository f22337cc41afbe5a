// Text effects: alignment about the position read back by pixels (a font
// without a picture draws its glyphs as plain blocks), the localised text,
// and the meshes CloneWithText builds.
#include "oru/effects/text_effect.h"

#include <gtest/gtest.h>

#include "oru/effects/affine_effect.h"
#include "oru/effects/random_effect.h"
#include "oru/render/i_font.h"
#include "oru/render/text_mesh.h"
#include "oru/render/tile.h"
#include "oru/xml/localization.h"
#include "tests/oru/effects/kinds_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace kinds_test {
namespace {

// Remembers what it was asked to build; each byte is 10 wide.
class SizeRecordingFont : public render::IFont
{
public:
    // Records the text, size and colour of every call and returns a mesh 10 pixels wide per byte
    // and 12 high, so a test can read the byte count back from the width.
    core::ptr<render::TextMesh> BuildTextMesh(const std::string& text, int size, const math::Color& color) override
    {
        texts.push_back(text);
        sizes.push_back(size);
        colors.push_back(color);
        core::ptr<render::TextMesh> mesh(new render::TextMesh());
        mesh->size = math::Vector2(10.0f * float(text.size()), 12.0f);
        return mesh;
    }
    float MeasureWidth(const std::string& text) const override { return 10.0f * float(text.size()); }
    const render::Tile& GetGlyph(char) const override { return tile; }
    render::ITexture* GetTexture() const override { return nullptr; }
    const render::Tile& GetGlyphTile(char) const override { return tile; }

    // Parallel lists with one entry per BuildTextMesh call, in call order; index 0 is the first
    // call.
    std::vector<std::string> texts;
    std::vector<int> sizes;
    std::vector<math::Color> colors;
    // Every glyph lookup returns this one default tile; no test here draws with this font.
    render::Tile tile;
};

class TextEffectTest : public KindsTest
{
protected:
    void SetUp() override
    {
        // The block font defines only 'A' (65) and '1' (49), the only characters the tests build,
        // each 10 wide and 12 high.
        KindsTest::SetUp();
        // Ten pixels a byte, glyphs 12 high; no picture, so plain blocks.
        folder.Put("data/fonts/blocks.xml", R"(<font filename="none.png">
            <char id="65" width="10" height="12" xadvance="10"/>
            <char id="49" width="10" height="12" xadvance="10"/></font>)");
        // The messages map greeting to three bytes and other to one, so a mesh width tells which
        // text was used.
        folder.Put("data/i18n/en.xml", R"(<localization><messages>
            <m key="greeting" msg="AAA"/><m key="other" msg="A"/></messages></localization>)");
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        core::Singleton<gui::Localization>::Instance()->Load("data/i18n/en.xml");
    }
    void TearDown() override
    {
        // Destroying the localisation singleton keeps this test's messages from carrying into the
        // next test.
        core::Singleton<gui::Localization>::Destroy();
        KindsTest::TearDown();
    }

    test_support::LogCapture log;
    test_support::ScratchFolder folder;
};

TEST_F(TextEffectTest, AlignmentPlacesTheTextAboutTheX)
{
    // Ten bytes of 10 pixels make a 100 wide mesh placed about x 400: right gives 300 to 400, left
    // gives 400 to 500, and center, middle or no align attribute give 350 to 450.
    const struct {
        const char* align;
        int left, right;
    } cases[] = {{"right", 300, 400}, {"center", 350, 450}, {"left", 400, 500}, {"middle", 350, 450}, {nullptr, 350, 450}};
    for (const auto& c : cases) {
        // With no align the attribute is left out entirely, not written empty.
        const std::string align = c.align != nullptr ? std::string(" align=\"") + c.align + "\"" : "";
        const core::ptr<effects::Effect> text =
            MakeEffect(R"(<text font="blocks.xml" color="ffffff" text="AAAAAAAAAA")" + align + "/>");
        ASSERT_TRUE(As<effects::TextEffect>(text)->mesh);
        EXPECT_EQ(As<effects::TextEffect>(text)->mesh->GetWidth(), 100.0f);
        text->SetPosition(math::Vector2(400, 300));
        text->Start(false);
        RestartFrame();
        text->Draw();
        const auto pixels = ReadBack();
        EXPECT_EQ(LitSpan(pixels, 305), std::make_pair(c.left, c.right)) << (c.align ? c.align : "none");
        // The column 5 pixels inside the left edge is lit from y 300 to 312, the 12-pixel glyph
        // height below the position's y.
        EXPECT_EQ(LitColumnSpan(pixels, c.left + 5), std::make_pair(300, 312));
    }
}

TEST_F(TextEffectTest, TextIsTheLocalisedKeyOfTheAttributeOrTheContent)
{
    // The content is looked up as a key when there is no text attribute (greeting gives 30); the
    // attribute wins over content (other gives 10); a key with no message is shown as written (AA
    // gives 20).
    const struct {
        const char* xml;
        float width;
    } cases[] = {
        {R"(<text font="blocks.xml">greeting</text>)", 30},
        {R"(<text font="blocks.xml" text="other">greeting</text>)", 10},
        {R"(<text font="blocks.xml" text="AA"/>)", 20},  // no message: the key itself
    };
    for (const auto& c : cases) {
        const core::ptr<effects::Effect> text = MakeEffect(c.xml);
        ASSERT_TRUE(As<effects::TextEffect>(text)->mesh) << c.xml;
        EXPECT_EQ(As<effects::TextEffect>(text)->mesh->GetWidth(), c.width) << c.xml;
    }
}

TEST_F(TextEffectTest, NothingToDrawWithoutTextOrFont)
{
    // Three cases with nothing to draw: a font but no text, text but no font, and a font with
    // empty text.
    for (const char* xml : {R"(<text font="blocks.xml"/>)", R"(<text text="AAA"/>)", R"(<text font="blocks.xml" text=""/>)"}) {
        const core::ptr<effects::Effect> text = MakeEffect(xml);
        auto* kind = As<effects::TextEffect>(text);
        EXPECT_FALSE(kind->mesh) << xml;
        text->Start(false);
        text->Draw();
        EXPECT_TRUE(text->IsAlive()) << xml;
        // CloneWithText builds a mesh exactly when the prototype has a font, even when the
        // prototype itself had no text.
        const core::ptr<effects::Effect> copy(text->CloneWithText("1500"));
        EXPECT_EQ(bool(As<effects::TextEffect>(copy)->mesh), bool(kind->font)) << xml;
    }
    // After all three draws row 300 is still unlit.
    EXPECT_EQ(LitSpan(ReadBack(), 300), std::make_pair(-1, -1));
    // Without "color" the text is built fully transparent.
    EXPECT_EQ(As<effects::TextEffect>(MakeEffect(R"(<text text="A"/>)"))->color, math::Color(0, 0, 0, 0));
}

TEST_F(TextEffectTest, CloneWithTextBuildsTheGivenTextAtSizeTen)
{
    // No font attribute, so the test installs the recording font and a first mesh by hand; that
    // call is entry 0 in the font's lists.
    const core::ptr<effects::Effect> proto = MakeEffect(R"(<text size="20" color="ff8000" align="left"/>)");
    auto* prototype = As<effects::TextEffect>(proto);
    auto* font = new SizeRecordingFont;
    prototype->font = core::ptr<render::IFont>(font);
    prototype->mesh = font->BuildTextMesh("proto", 20, prototype->color);

    const core::ptr<effects::Effect> copy(proto->CloneWithText("1500"));
    auto* clone = As<effects::TextEffect>(copy);
    ASSERT_EQ(font->texts.size(), 2u);
    EXPECT_EQ(font->texts[1], "1500");
    // The clone's text is built at size 10 although the prototype asked for 20.
    EXPECT_EQ(font->sizes[1], 10);
    // The hex ff8000 gives red 1, green 0x80 = 128 of 255, blue 0, and alpha 1.
    EXPECT_EQ(font->colors[1], math::Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_NE(clone->mesh, prototype->mesh);
    EXPECT_EQ(clone->align, effects::TextEffect::Align::Left);

    // An empty text, or a plain Clone, keeps the prototype's mesh.
    EXPECT_EQ(As<effects::TextEffect>(core::ptr<effects::Effect>(proto->CloneWithText("")))->mesh, prototype->mesh);
    // Neither the empty text nor a plain Clone reaches the font, so its call count stays at 2.
    EXPECT_EQ(As<effects::TextEffect>(core::ptr<effects::Effect>(proto->Clone()))->mesh, prototype->mesh);
    EXPECT_EQ(font->texts.size(), 2u);
}

TEST_F(TextEffectTest, TextReachesTextsThroughAffinesButNotThroughSpawners)
{
    // The first child is an affine holding a text, the second a random_effect holding a text among
    // its running effects.
    const core::ptr<effects::Effect> tree = MakeEffect(R"(<effect>
        <affine><key tm="0"/><text font="blocks.xml" text="A"/></affine>
        <random_effect><running_effects><text font="blocks.xml" text="A"/></running_effects></random_effect>
      </effect>)");
    const core::ptr<effects::Effect> copy(tree->CloneWithText("1111"));
    const auto& affineText = copy->GetChildren()[0]->GetChildren()[0];
    // The affine's text is rebuilt from 1111, four bytes at 10 pixels each, hence 40.
    EXPECT_EQ(As<effects::TextEffect>(affineText)->mesh->GetWidth(), 40.0f);
    auto* spawner = As<effects::RandomEffect>(copy->GetChildren()[1]);
    ASSERT_EQ(spawner->entries.size(), 1u);
    // The spawner's entry keeps its original A, 10 wide, so CloneWithText does not reach into
    // spawners.
    EXPECT_EQ(As<effects::TextEffect>(spawner->entries[0])->mesh->GetWidth(), 10.0f);
}

}  // namespace
}  // namespace kinds_test
