// The link: its text laid out once by alignment at the XML left edge, one
// mesh per pointer state in its colour, the click from the clickable base,
// and a link without a usable font.
#include "oru/gui/widgets/link.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

class LinkTest : public WidgetTest
{
};

TEST_F(LinkTest, TheRectangleIsTheTextBoxPlacedByTheAlignment)
{
    const struct {
        const char* align;
        const char* want;
    } cases[] = {
        {"left", "400,50,500,62"}, {"center", "350,50,450,62"}, {"right", "300,50,400,62"}, {"middle", "400,50,500,62"}};
    for (const auto& c : cases) {
        core::ptr<gui::Link> link = Make<gui::Link>(std::string(R"(<link id="l" x="400" y="50" w="5" h="90" font="block.xml" text="ABCDEFGHIJ" align=")") +
                                                    c.align + "\"/>");
        EXPECT_EQ(root_test::RectText(link->GetRect()), c.want) << c.align;
    }
}

TEST_F(LinkTest, EachPointerStateHasItsTextAndTheAttributeWinsOverTheContent)
{
    core::ptr<gui::Link> plain = Make<gui::Link>(R"(<link id="l" x="0" y="0" font="block.xml" color="00ff00">Ab</link>)");
    core::ptr<gui::Link> coloured = Make<gui::Link>(
        R"(<link id="l" x="0" y="0" font="block.xml" text="Ab" color_active="ff0000" color_pressed="0000ff80">Zzzz</link>)");
    EXPECT_EQ(coloured->GetText(0)->GetWidth(), 20) << "the attribute wins over the content";
    EXPECT_EQ(plain->GetText(0)->GetWidth(), 20);

    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(coloured->GetText(s)) << s;
        EXPECT_EQ(coloured->GetText(s)->GetWidth(), 20) << s;
    }
}

TEST_F(LinkTest, AClickOnTheTextBoxRaisesOnClick)
{
    Screen(R"(<gui><link id="go" x="400" y="100" font="block.xml" text="ABCDEFGHIJ" align="center">
        <handlers><handler name="on_click" code="clicked"/></handlers></link></gui>)");
    auto* link = Find<gui::Link>("go");
    ASSERT_NE(link, nullptr);
    PointerFrame(340, 105, false);  // left of the box
    EXPECT_EQ(link->GetState(), 0);
    PointerFrame(360, 105, false);
    EXPECT_EQ(link->GetState(), 1);
    PointerFrame(360, 105, true);
    EXPECT_EQ(link->GetState(), 2);
    PointerFrame(360, 105, false);
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"clicked"}));

    // Leaving while held shows the normal text, and the release clicks nothing.
    PointerFrame(360, 105, true);
    PointerFrame(600, 105, true);
    EXPECT_EQ(link->GetState(), 0);
    PointerFrame(600, 105, false);
    EXPECT_EQ(Evaluations().size(), 1u);
}

TEST_F(LinkTest, WithoutAFontThereIsNoTextAndOneLineSaysSo)
{
    core::ptr<gui::Link> link = Make<gui::Link>(R"(<link id="nofont" x="10" y="20" w="30" h="40" text="Ab"/>)");
    EXPECT_FALSE(link->GetText(0));
    EXPECT_EQ(root_test::RectText(link->GetRect()), "10,20,40,60");
    EXPECT_TRUE(log.Contains("Error: link #nofont has no font"));
    link->Draw();
}

TEST_F(LinkTest, ALinkWithoutAFontIsNeverClicked)
{
    Screen(R"(<gui><link id="nofont" x="10" y="20" w="300" h="40" text="Ab">
        <handlers><handler name="on_click" code="clicked"/></handlers></link></gui>)");
    auto* link = Find<gui::Link>("nofont");
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->enabled);
    PointerFrame(100, 30, false);
    PointerFrame(100, 30, true);
    PointerFrame(100, 30, false);
    link->enabled = true;  // a script may enable it: still nothing to see, nothing to click
    PointerFrame(100, 30, true);
    PointerFrame(100, 30, false);
    EXPECT_TRUE(Evaluations().empty());
}

} // namespace
} // namespace widget_test
