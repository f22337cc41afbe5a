// The text widget: layout from the XML rectangle by alignment, re-layout
// only when the shown text changes, bound and translated texts, the "text"
// property, and texts without a font or a size.
#include "oru/gui/text.h"

#include <limits>

#include "oru/core/context.h"
#include "oru/render/text_mesh.h"
#include "tests/oru/gui/root_fixture.h"

namespace root_test {
namespace {

using Strings = std::vector<std::string>;

// Glyphs 12 apart, A and B 20 high, g 24 high; no picture.
const char* kFont = R"(<font filename="none.png" size="256">
  <char id="65" x="0" y="0" width="10" height="20" xadvance="12"/>
  <char id="66" x="16" y="0" width="10" height="20" xadvance="12"/>
  <char id="103" x="32" y="0" width="8" height="24" xadvance="12"/>
</font>)";

// Each test gets a font whose file is in data/fonts but which widgets name only as t.xml, plus a
// localization with the keys greeting and long.
class TextTest : public RootTest
{
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        folder.Put("data/fonts/t.xml", kFont);
        folder.Put("i18n.xml", R"(<localization><messages>
            <m key="greeting" msg="AB"/><m key="long" msg="AAAA"/></messages></localization>)");
        core::Singleton<gui::Localization>::Instance()->Load("i18n.xml");
    }

    // Builds a Text with id t straight from an XML element, outside any window tree. Nothing is
    // laid out until Draw.
    std::unique_ptr<gui::Text> Make(const std::string& attributes, const std::string& content = "")
    {
        gui_test::Xml xml("<text id=\"t\" " + attributes + ">" + content + "</text>");
        return std::make_unique<gui::Text>(xml.Root());
    }

    core::Context* Context() { return core::Singleton<core::Context>::Instance(); }
};

// Ten A glyphs advance 12 each, so the text is 120 wide and 20 high. From x = 700, right gives 700
// - 120 = 580 to 700, center gives 700 - 60 = 640 to 760, and left gives 700 to 820. The top stays
// at 50, so the bottom is 70.
TEST_F(TextTest, AlignmentPlacesTheTextAtTheLeftEdgeOfItsXmlRectangle)
{
    const struct {
        const char* align;
        const char* want;
    } cases[] = {
        {"right", "580,50,700,70"},
        {"center", "640,50,760,70"},
        {"left", "700,50,820,70"},
        {"middle", "700,50,820,70"},  // any other word is left
    };
    for (const auto& c : cases) {
        auto text = Make(std::string("x=\"700\" y=\"50\" w=\"5\" h=\"90\" font=\"t.xml\" text=\"AAAAAAAAAA\" align=\"") +
                         c.align + "\"");
        // Before drawing, the rectangle is the XML one: 700 + 5 = 705 and 50 + 90 = 140.
        EXPECT_EQ(RectText(text->GetRect()), "700,50,705,140") << "no layout before the first draw";
        text->Draw();
        EXPECT_EQ(RectText(text->GetRect()), c.want) << c.align;
    }
}

TEST_F(TextTest, OnlyAChangedTextIsLaidOutAgain)
{
    auto text = Make(R"(x="10" y="10" font="t.xml" text="AB")");
    text->Draw();
    // The mesh pointer stands for the layout: a new pointer means the text was laid out again.
    const render::TextMesh* first = text->GetMesh().get();
    ASSERT_NE(first, nullptr);
    text->SetColor(math::Color(1, 0, 0, 1));  // no re-layout for a colour
    text->SetProperty("text", Value(std::string("AB")));
    text->Draw();
    EXPECT_EQ(text->GetMesh().get(), first);
    text->SetProperty("text", Value(std::string("AA")));
    text->Draw();
    EXPECT_NE(text->GetMesh().get(), first);
    EXPECT_EQ(text->GetShownText(), "AA");

    // The empty text draws nothing and keeps the last box.
    text->SetProperty("text", Value(std::string("")));
    text->Draw();
    EXPECT_FALSE(text->GetMesh());
    // The last text, AA, is two advances of 12, so 24 wide and 20 high: 10 + 24 = 34 and 10 + 20 =
    // 30.
    EXPECT_EQ(RectText(text->GetRect()), "10,10,34,30");
}

TEST_F(TextTest, ABoundTextShowsTheContextValue)
{
    // A number in the context shows as its text.
    Context()->Set("score", Value(3));
    auto text = Make(R"(font="t.xml" value_key="score")");
    text->Draw();
    EXPECT_EQ(text->GetShownText(), "3");
    Context()->Set("score", Value(std::string("abc")));
    text->Draw();
    EXPECT_EQ(text->GetShownText(), "abc");
    EXPECT_EQ(text->GetProperty("text").ToString(), "abc");
    // Setting the property writes back through the binding to the context name.
    text->SetProperty("text", Value(std::string("xyz")));
    EXPECT_EQ(Context()->Get("score").ToString(), "xyz");
}

TEST_F(TextTest, TextsAreTranslatedAndABoundNameTakesThem)
{
    const struct {
        const char* attributes;
        const char* content;
        const char* shown;
    } cases[] = {
        {R"(text="greeting")", "", "AB"},
        {R"(text=" greeting ")", "", "AB"},  // the key is looked up trimmed
        {R"(text="unknown")", "", "unknown"},
        {"", "long", "AAAA"},
        {R"(text="")", "long", ""},  // a present but empty attribute wins
    };
    for (const auto& c : cases) {
        auto text = Make(std::string("font=\"t.xml\" ") + c.attributes, c.content);
        text->Draw();
        EXPECT_EQ(text->GetShownText(), c.shown) << c.attributes << c.content;
    }

    Context()->Set("title", Value(std::string("old")));
    auto bound = Make(R"(font="t.xml" value_key="title" text="greeting")");
    // Construction alone writes the translated text into the bound name, replacing old.
    EXPECT_EQ(Context()->Get("title").ToString(), "AB");

    // Text given by code is shown as given.
    gui::Text coded("c", math::Rect(0, 0, 0, 0), "greeting", core::ptr<render::IFont>(), 0, gui::Text::kLeft);
    EXPECT_EQ(coded.GetProperty("text").ToString(), "greeting");
}

TEST_F(TextTest, WithoutAFontNothingIsDrawnAndTheWindowSaysSoOnce)
{
    // The font cache gives no font for a name that is not a font description.
    auto text = Make(R"(x="10" y="10" font="missing.ttf" text="AB")");
    auto plain = Make(R"(text="AB")");
    for (int i = 0; i < 3; ++i) {
        // The text alternates so that every draw has a changed text. The single error line per
        // window is therefore not due to a skipped layout.
        text->SetProperty("text", Value(std::string(i % 2 ? "AB" : "BA")));
        text->Draw();
        plain->Draw();
    }
    EXPECT_FALSE(text->GetMesh());
    // With no font nothing is laid out, and the box is left at x, y with zero size.
    EXPECT_EQ(RectText(text->GetRect()), "10,10,10,10");
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line == "Error: text #t has no font";
    EXPECT_EQ(lines, 2);  // one per window
}

TEST_F(TextTest, SizesOutsideTheRangeOfIntAreClampedBeforeTheFontTakesThem)
{
    struct Case
    {
        float size;
        int expected;
    } cases[] = {
        {13.9f, 13},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {3e9f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::FontSize(c.size), c.expected) << c.size;
    // These attribute values are beyond float's range or are NaN. The loop has no expectation and
    // passes if drawing with them completes.
    for (const char* size : {"1e999", "-1e999", "nan"}) {
        auto text = Make(std::string("font=\"t.xml\" text=\"AB\" size=\"") + size + "\"");
        text->Draw();
    }
}

TEST_F(TextTest, WithoutASizeTheFontsLineHeightServes)
{
    auto text = Make(R"(font="t.xml" text="AB")");
    EXPECT_EQ(text->GetSize(), 0.0f);
    // With no size, the line height is 24, which matches the g glyph, the tallest in kFont.
    EXPECT_EQ(text->GetLineHeight(), 24.0f);
    auto sized = Make(R"(font="t.xml" size="13.5")");
    EXPECT_EQ(sized->GetLineHeight(), 13.5f);
    // A text with no font and no size has a line height of 0.
    EXPECT_EQ(Make("")->GetLineHeight(), 0.0f);
}

} // namespace
} // namespace root_test
