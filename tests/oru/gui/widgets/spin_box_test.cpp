// The spin box: steps within its limits by clicks on its squares, the value
// written back with "$" and "on_change", and its text rebuilt only when it
// changes.
#include "oru/gui/widgets/spin_box.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

// Each box sits at 100,100. Its clickable squares are as high as the box, one at each end, and its
// on_change runs "changed".
class SpinBoxTest : public game_widget_test::GameWidgetTest
{
protected:
    // The style file names a font, so only boxes given style="spin_style.xml" can draw text.
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        folder.Put("spin_style.xml", R"(<style><text_font name="ten.xml"/></style>)");
    }

    core::ptr<gui::SpinBox> Spin(const std::string& attributes)
    {
        return Make<gui::SpinBox>("<spinbox x=\"100\" y=\"100\" " + attributes +
                                  "><handlers><handler name=\"on_change\" code=\"changed\"/></handlers></spinbox>");
    }

    // A press and a release of the left button at the point, given in the
    // parent's frame as the container hands them on.
    static void Click(gui::Window& window, float x, float y)
    {
        window.HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(x, y), math::Vector2(x, y)));
        window.HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(x, y), math::Vector2(x, y)));
    }

    // Gathers the $value of each on_change report in order, giving for example "1;0;0;" for three
    // reports; other log lines are skipped.
    std::string Changes() const
    {
        std::string out;
        for (const std::string& line : engine.log)
            if (line.rfind("eval:changed", 0) == 0)
                out += line.substr(line.find('=') + 1) + ";";
        return out;
    }
};

TEST_F(SpinBoxTest, StepsWithinItsLimitsAndReportsEveryClickOnASquare)
{
    auto spin = Spin(R"(w="100" h="20" min="0" max="10" step="1")");
    spin->Draw();
    EXPECT_EQ(spin->GetDisplayedText(), "");
    // In a box 100 by 20 the left square is x 100..120 and the right one 180..200. 195 is in the
    // right square, so the value goes from 0 to 1.
    Click(*spin, 195, 110);  // right square
    EXPECT_EQ(spin->GetValue().AsInt32(), 1);
    EXPECT_EQ(Data()->Get("$").AsInt32(), 1);
    Click(*spin, 105, 110);  // left square: back to the minimum
    // 0 - 1 is below min, so the value stays 0, yet on_change still fires with 0.
    Click(*spin, 105, 110);  // refused at the minimum, still reported
    EXPECT_EQ(spin->GetValue().AsInt32(), 0);
    // 150 lies between the squares, so there is no step and no report: three reports from four
    // clicks.
    Click(*spin, 150, 110);  // between the squares: nothing
    EXPECT_EQ(Changes(), "1;0;0;");
    EXPECT_EQ(Evaluations("eval:on_click"), 0);
}

TEST_F(SpinBoxTest, AStepPastTheMaximumIsRefusedAndWrittenBack)
{
    Data()->Set("sb.count", Value(9));
    auto spin = Spin(R"(value_key="sb.count" w="100" h="20" min="0" max="10" step="5")");
    // 190 is in the right square, and 9 + 5 = 14 passes max 10, so the step is refused. 9 is
    // written back as an integer and reported.
    Click(*spin, 190, 105);
    EXPECT_EQ(Data()->Get("sb.count").AsInt32(), 9);
    EXPECT_EQ(Data()->Get("sb.count").GetType(), Value(0).GetType());
    EXPECT_EQ(Data()->Get("$").AsInt32(), 9);
    EXPECT_EQ(Changes(), "9;");
}

TEST_F(SpinBoxTest, SquaresIncludeTheirEdgesAndTheRightOneWinsWhereTheyOverlap)
{
    struct Case {
        float x, y;
        int value;
    };
    // A window 30 by 20: squares 0..20 and 10..30.
    const Case cases[] = {{100, 100, -1}, {120, 120, 1}, {115, 110, 1}, {109, 100, -1},
                          {130, 120, 1},  {131, 110, 0}, {105, 121, 0}};
    for (const Case& c : cases) {
        auto spin = Spin(R"(w="30" h="20" min="-5" max="5")");
        Click(*spin, c.x, c.y);
        EXPECT_EQ(spin->GetValue().AsInt32(), c.value) << c.x << "," << c.y;
    }
}

TEST_F(SpinBoxTest, WithoutLimitsTheWholeRangeStepsByOneAndNeverWraps)
{
    Data()->Set("sb.edge", Value(2147483647));
    auto spin = Spin(R"(value_key="sb.edge" w="40" h="20")");
    // With no min, max or step, the step is 1 and the limits are the int32 range.
    EXPECT_EQ(spin->GetStep(), 1);
    // In a box 40 by 20 the right square is 120..140 and the left one 100..120. 2147483647 + 1 is
    // refused rather than wrapped, and so is the lowest int32 minus 1 below.
    Click(*spin, 135, 110);
    EXPECT_EQ(Data()->Get("sb.edge").AsInt32(), 2147483647);
    Data()->Set("sb.edge", Value(-2147483647 - 1));
    Click(*spin, 105, 110);
    EXPECT_EQ(Data()->Get("sb.edge").AsInt32(), -2147483647 - 1);
    Data()->Set("sb.edge", Value(2147483600));
    auto big = Spin(R"(value_key="sb.edge" w="40" h="20" step="2147483647")");
    // 2147483600 - 2147483647 = -47 stays in range, so this large step is taken.
    Click(*big, 105, 110);
    EXPECT_EQ(Data()->Get("sb.edge").AsInt32(), 2147483600 - 2147483647);
}

TEST_F(SpinBoxTest, ShowsTheValueCentredAndRebuildsTheTextOnlyWhenItChanges)
{
    Data()->Set("sb.shown", Value(std::string("42")));
    auto spin = Spin(R"(value_key="sb.shown" style="spin_style.xml" w="100" h="20")");
    // The string "42" is shown as text; a second Draw with the same text keeps the same mesh.
    spin->Draw();
    EXPECT_EQ(spin->GetDisplayedText(), "42");
    const render::TextMesh* mesh = spin->GetMesh().get();
    ASSERT_NE(mesh, nullptr);
    spin->Draw();
    EXPECT_EQ(spin->GetMesh().get(), mesh);
    // Background white, squares red, the text's glyph quads black from the
    // middle less half the text's width.
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 110, 115), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 190, 115), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 135, 115), 0xFFFFFFFFu);
    // Two glyphs of 10 start at 150 - 10 = 140, so x 142 and 152 lie on them and 162 is past the
    // end.
    EXPECT_EQ(At(pixels, 142, 105), 0xFF000000u);
    EXPECT_EQ(At(pixels, 152, 105), 0xFF000000u);
    EXPECT_EQ(At(pixels, 162, 105), 0xFFFFFFFFu);

    // An int of 43 changes the text, so the mesh is rebuilt.
    Data()->Set("sb.shown", Value(43));
    spin->Draw();
    EXPECT_EQ(spin->GetDisplayedText(), "43");
    EXPECT_NE(spin->GetMesh().get(), mesh);
}

TEST_F(SpinBoxTest, WithoutAFontTheBoxDrawsNoTextAndSaysSoOnce)
{
    Data()->Set("sb.bare", Value(3));
    auto spin = Spin(R"(id="bare" value_key="sb.bare" w="100" h="20")");
    // Two draws give one error line, so the missing font is reported only once. The squares are
    // still drawn red.
    spin->Draw();
    spin->Draw();
    EXPECT_EQ(spin->GetMesh().get(), nullptr);
    EXPECT_EQ(At(ReadBack(), 110, 110), 0xFFFF0000u);
    int said = 0;
    for (const std::string& line : log.Lines())
        said += line == "Error: spinbox #bare has no font";
    EXPECT_EQ(said, 1);
}

TEST_F(SpinBoxTest, OutsideItsDetailRangeItDrawsNothingAndKeepsTheStacks)
{
    // With max_lod="2" the box is expected to be outside the detail range: the pixel keeps the
    // clear colour and the world matrix is left as it was.
    auto spin = Spin(R"(w="100" h="20" max_lod="2")");
    const math::Matrix before = renderer->GetWorld();
    spin->Draw();
    EXPECT_EQ(At(ReadBack(), 150, 110), 0xFF000000u);
    EXPECT_EQ(renderer->GetWorld(), before);
}

} // namespace
