// The list box: the row under a point, hover and selection by the pointer,
// "on_change" with the selected row's text, removal that keeps the marks on
// their rows, and row heights without a usable "size".
#include "oru/gui/widgets/list_box.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Fixture for the list box tests. WidgetTest supplies Make, which builds a widget from XML, along
// with engine.log for evaluated handler code and log for the error lines.
class ListBoxTest : public WidgetTest
{
protected:
    // Builds a box at x 50, y 100, 200 by 100, with 30-high rows for Anna, Bob and Cid. The rows
    // then span y 100 to 130, 130 to 160 and 160 to 190. Any extra attributes are spliced into the
    // opening tag, before the handlers.
    core::ptr<gui::ListBox> ThreeRows(const std::string& extra = "")
    {
        core::ptr<gui::ListBox> list = Make<gui::ListBox>(
            R"(<listbox id="l" x="50" y="100" w="200" h="100" size="30" font="block.xml" color="ffffff"
                 sel_color="ff0000" )" + extra + R"(><handlers><handler name="on_change" code="changed"/></handlers></listbox>)");
        for (const char* text : {"Anna", "Bob", "Cid"})
            list->AddItem(text);
        return list;
    }

    // A release at x 60, which lies inside the box's 50 to 250 span, so only y decides the row.
    static gui::Event Release(float y, int button = 0) { return gui::Event(gui::Event::MouseUp, button, math::Vector2(60, y)); }
    static gui::Event Move(float y)
    {
        // The event carries the same point in both of its positions.
        return gui::Event(gui::Event::MouseMove, math::Vector2(60, y), math::Vector2(60, y));
    }
};

TEST_F(ListBoxTest, ARowCoversItsLowerBoundaryButNotItsUpperOne)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    const struct {
        float y;
        int32_t row;
    } cases[] = {{100, -1}, {100.5f, 0}, {130, 0}, {130.5f, 1}, {190, 2}, {195, -1}, {99, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(list->RowAt(math::Vector2(60, c.y)), c.row) << c.y;
}

TEST_F(ListBoxTest, AReleaseOverARowSelectsItAndReportsItsText)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    list->HandleEvent(Release(195));  // below the last row, still inside
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_TRUE(engine.log.empty());

    list->HandleEvent(Release(140, 1));  // the right button selects too
    EXPECT_EQ(list->GetSelection(), 1);
    ASSERT_EQ(engine.log.size(), 1u);
    // The handler's code is evaluated with $value set to the selected row's text.
    EXPECT_EQ(engine.log[0], "eval:changed $value=Bob");

    // Pressing, entering and keys change nothing.
    list->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(60, 110)));
    list->HandleEvent(gui::Event(gui::Event::MouseEnter));
    EXPECT_EQ(list->GetSelection(), 1);
    // Entering without a move sets no hover.
    EXPECT_EQ(list->GetHover(), -1);
}

TEST_F(ListBoxTest, HoverFollowsMovesAndLeavingClearsItButNotTheSelection)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    // Selects row 0 first, so the test can show that the later moves and the leave never touch it.
    list->HandleEvent(Release(110));
    list->HandleEvent(Move(170));
    EXPECT_EQ(list->GetHover(), 2);
    // At 195 no row is under the pointer, so the hover clears.
    list->HandleEvent(Move(195));
    EXPECT_EQ(list->GetHover(), -1);
    list->HandleEvent(Move(110));
    EXPECT_EQ(list->GetHover(), 0);
    list->HandleEvent(gui::Event(gui::Event::MouseLeave));
    EXPECT_EQ(list->GetHover(), -1);
    EXPECT_EQ(list->GetSelection(), 0);
}

TEST_F(ListBoxTest, SelectByTextMatchesExactlyAndClearForgetsTheSelection)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    list->SelectByText("Cid");
    EXPECT_EQ(list->GetSelection(), 2);
    // Neither different case nor a trailing space matches. A failed match also leaves the current
    // selection in place rather than clearing it.
    list->SelectByText("cid");
    list->SelectByText("Cid ");
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_TRUE(engine.log.empty()) << "no on_change for a selection by code";

    // Clear drops the selection along with the rows, and re-adding the same texts does not bring
    // it back.
    list->Clear();
    EXPECT_EQ(list->GetSelection(), -1);
    for (const char* text : {"Anna", "Bob", "Cid"})
        list->AddItem(text);
    EXPECT_EQ(list->GetSelection(), -1);
    list->SelectByText("Bob");
    EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(ListBoxTest, RemovedRowsTakeTheirMarksAlongAndThoseBelowMoveUp)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    list->SelectByText("Cid");
    list->HandleEvent(Move(140));  // hover Bob
    // Removing row 0 moves Cid's selection from 2 to 1 and Bob's hover from 1 to 0.
    list->RemoveByText("Anna");
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(list->GetHover(), 0);
    // y 140 is now over row 1, which holds Cid after the shift.
    list->HandleEvent(Release(140));
    EXPECT_EQ(engine.log.back(), "eval:changed $value=Cid");

    // Removing Cid clears the selection, while the hover stays on Bob at row 0.
    list->RemoveSelected();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetHover(), 0);
    ASSERT_EQ(list->GetItems().size(), 1u);
    EXPECT_EQ(list->GetItems()[0].text, "Bob");

    // Out-of-range indices, a call with no selection and an unknown text all leave the rows
    // unchanged.
    list->RemoveAt(5);
    list->RemoveAt(-1);
    list->RemoveSelected();  // nothing is selected
    list->RemoveByText("Zed");
    EXPECT_EQ(list->GetItems().size(), 1u);
    // Removing the hovered row also clears the hover.
    list->RemoveAt(0);
    EXPECT_EQ(list->GetHover(), -1);
    EXPECT_TRUE(list->GetItems().empty());
}

TEST_F(ListBoxTest, ColoursComeFromHexTextAndTheBarHasADefault)
{
    core::ptr<gui::ListBox> list = ThreeRows();
    // Six hex digits give an opaque colour. With eight digits the last pair is the alpha, so 80
    // becomes 128/255. Without mark_color the default is 173, 100, 176.
    EXPECT_EQ(list->GetTextColor(), math::Color(1, 1, 1, 1));
    EXPECT_EQ(list->GetSelColor(), math::Color(1, 0, 0, 1));
    EXPECT_EQ(list->GetMarkColor(), math::Color(173 / 255.0f, 100 / 255.0f, 176 / 255.0f, 1));
    core::ptr<gui::ListBox> marked = ThreeRows(R"(mark_color="00ff0080")");
    EXPECT_EQ(marked->GetMarkColor(), math::Color(0, 1, 0, 128 / 255.0f));
    EXPECT_TRUE(list->enabled);
    EXPECT_TRUE(list->clip);

    // Each row holds its two prepared texts, 10 per glyph wide.
    ASSERT_TRUE(list->GetItems()[0].normal);
    ASSERT_TRUE(list->GetItems()[0].highlight);
    // "Anna" is four glyphs at 10 each, so its normal text is 40 wide.
    EXPECT_EQ(list->GetItems()[0].normal->GetWidth(), 40);
}

TEST_F(ListBoxTest, WithoutAUsableSizeRowsAreOneFontLineHighOrSixteen)
{
    const struct {
        const char* attributes;
        float height;
    } cases[] = {
        {R"(font="block.xml")", 12},
        {R"(font="block.xml" size="0")", 12},
        {R"(font="block.xml" size="-4")", 12},
        {R"(font="block.xml" size="nan")", 12},
        {R"(size="-1")", 16},
        {R"(font="missing.xml")", 16},
        {R"(font="block.xml" size="25")", 25},
    };
    for (const auto& c : cases) {
        core::ptr<gui::ListBox> list =
            Make<gui::ListBox>(std::string(R"(<listbox id="l" x="0" y="0" w="100" h="100" )") + c.attributes + "/>");
        EXPECT_EQ(list->RowHeight(), c.height) << c.attributes;
        list->AddItem("Anna");
        list->AddItem("Bob");
        // The box sits at y 0, so a point one pixel below the first row's height must hit row 1.
        // This proves the chosen height is also the one used for hit-testing.
        EXPECT_EQ(list->RowAt(math::Vector2(5, c.height + 1)), 1) << c.attributes;
    }
}

TEST_F(ListBoxTest, WithoutAFontRowsExistButShowNothingAndOneLineSaysSo)
{
    core::ptr<gui::ListBox> list = Make<gui::ListBox>(R"(<listbox id="names" x="0" y="0" w="100" h="100"/>)");
    // The log is cleared after construction, so the one error counted below comes from AddItem.
    // Two AddItem calls still log it only once.
    log.Clear();
    list->AddItem("Anna");
    list->AddItem("Bob");
    ASSERT_EQ(list->GetItems().size(), 2u);
    // Without a font a row keeps its text but gets no prepared meshes.
    EXPECT_FALSE(list->GetItems()[0].normal);
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Error: listbox #names has no font"), 1);
    list->Draw();  // no renderer, no font: nothing happens
}

} // namespace
} // namespace widget_test
