// The text box: word wrap at blanks to the window's width, translation of
// the text, and lines drawn a line spacing apart.
#include "oru/gui/widgets/text_box.h"

#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TextBoxTest : public game_widget_test::GameWidgetTest
{
protected:
    // Glyphs measure 10 each, blanks included.
    core::ptr<gui::TextBox> Box(const std::string& text, int width)
    {
        return Make<gui::TextBox>("<textbox font=\"ten.xml\" w=\"" + std::to_string(width) + "\" h=\"100\" text=\"" +
                                  text + "\"/>");
    }
};

TEST_F(TextBoxTest, BreaksLinesAtBlanksSoThatEachFitsTheWidth)
{
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"ab cd ef", 100, {"ab cd ef "}},
        // "ab cd " + blank + "efg" measures exactly 100: it stays; one
        // glyph more and it starts the next line.
        {"ab cd efg", 100, {"ab cd efg "}},
        {"ab cd efgh", 100, {"ab cd ", "efgh "}},
        // A first word too wide leaves an empty first line.
        {"abcdefghijkl x", 100, {"", "abcdefghijkl ", "x "}},
        {"ab  cd", 100, {"ab  cd "}},
        {"ab&#10;cd ef", 100, {"ab\ncd ef "}},
        {"aa bb cc dd", 50, {"aa ", "bb ", "cc ", "dd "}},
    };
    for (const Case& c : cases) {
        auto box = Box(c.text, c.width);
        EXPECT_EQ(box->GetLineTexts(), c.lines) << c.text;
        EXPECT_EQ(box->GetLines().size(), c.lines.size()) << c.text;
    }
}

TEST_F(TextBoxTest, TheTextIsTranslatedFromTheAttributeOrTheElementsOwnText)
{
    folder.Put("lang.xml", R"(<localization><messages><m key="HELLO" msg="hi there"/></messages></localization>)");
    core::Singleton<gui::Localization>::Instance()->Load("lang.xml");
    EXPECT_EQ(Make<gui::TextBox>(R"(<textbox font="ten.xml" w="500" text="HELLO">ignored</textbox>)")->GetText(),
              "hi there");
    EXPECT_EQ(Make<gui::TextBox>(R"(<textbox font="ten.xml" w="500">HELLO</textbox>)")->GetText(), "hi there");
    EXPECT_EQ(Make<gui::TextBox>(R"(<textbox font="ten.xml" w="500">as written</textbox>)")->GetText(),
              "as written");
    EXPECT_FLOAT_EQ(Make<gui::TextBox>(R"(<textbox linespace="12.5"/>)")->GetLineSpacing(), 12.5f);
}

TEST_F(TextBoxTest, LinesAreDrawnALineSpacingApartFromTheTopLeftCorner)
{
    auto box = Make<gui::TextBox>(R"(<textbox font="ten.xml" x="100" y="100" w="25" h="10" linespace="30"
        text="a b c"/>)");
    ASSERT_EQ(box->GetLines().size(), 3u);
    const math::Matrix before = renderer->GetWorld();
    box->Draw();
    const auto pixels = ReadBack();
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(At(pixels, 104, 105 + 30 * line), 0xFFFFFFFFu) << line;
        EXPECT_EQ(At(pixels, 104, 120 + 30 * line), 0xFF000000u) << line;
    }
    EXPECT_EQ(renderer->GetWorld(), before);
}

// Each line is placed on its own by its width without the blanks that end
// it: "ab cd" measures 50 and "efgh" 40 in a box 100 wide at x 100.
TEST_F(TextBoxTest, EachLineIsAlignedByItsOwnWidth)
{
    struct Case {
        const char* align;  // null: no attribute
        const char* text;
        std::vector<int> starts;  // the first lit column of each line; -1: none
    };
    const Case cases[] = {
        {nullptr, "ab cd efgh", {100, 100}},
        {"left", "ab cd efgh", {100, 100}},
        {"right", "ab cd efgh", {150, 160}},
        {"center", "ab cd efgh", {125, 130}},
        {"middle", "ab cd efgh", {100, 100}},
        // A word wider than the box overhangs it on the side away from the
        // alignment, both sides alike when centred.
        {"center", "abcdefghijkl x", {-1, 90, 145}},
        {"right", "abcdefghijkl x", {-1, 80, 190}},
    };
    for (const Case& c : cases) {
        const std::string align = c.align != nullptr ? std::string(" align=\"") + c.align + "\"" : "";
        auto box = Make<gui::TextBox>("<textbox font=\"ten.xml\" x=\"100\" y=\"100\" w=\"100\" h=\"100\"" + align +
                                      " linespace=\"30\" text=\"" + c.text + "\"/>");
        ASSERT_EQ(box->GetLines().size(), c.starts.size()) << c.text;
        renderer->Clear();
        const math::Matrix before = renderer->GetWorld();
        box->Draw();
        EXPECT_EQ(renderer->GetWorld(), before);
        const auto pixels = ReadBack();
        for (size_t line = 0; line < c.starts.size(); ++line) {
            const int y = 105 + 30 * int(line);
            int first = -1;
            for (int x = 0; x < 800 && first < 0; ++x)
                if (At(pixels, x, y) != 0xFF000000u)
                    first = x;
            EXPECT_EQ(first, c.starts[line]) << (c.align ? c.align : "none") << " " << c.text << " line " << line;
        }
    }
}

TEST_F(TextBoxTest, WithoutAFontItShowsNothing)
{
    auto box = Make<gui::TextBox>(R"(<textbox id="bare" w="100" text="some words"/>)");
    EXPECT_TRUE(box->GetLines().empty());
    box->Draw();
    EXPECT_TRUE(log.Contains("Error: textbox #bare has no font"));
}

TEST_F(TextBoxTest, OutsideItsDetailRangeItDrawsNothing)
{
    auto box = Make<gui::TextBox>(R"(<textbox font="ten.xml" x="0" y="0" w="100" text="abc" lod="5"/>)");
    core::Singleton<render::Render>::Instance()->SetLod(4);
    box->Draw();
    EXPECT_EQ(At(ReadBack(), 4, 5), 0xFF000000u);
}

} // namespace
