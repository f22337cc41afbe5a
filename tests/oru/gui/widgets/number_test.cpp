// The rolling number: linear rolls on the game clock, retargeting, 64-bit
// arithmetic, the text placed by the alignment and rebuilt only when the
// number on the screen changes.
#include "oru/gui/widgets/number.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

// Fixture for the number tests. GameWidgetTest supplies Data() for bound values, the game clock
// time, the renderer and the log.
class NumberTest : public game_widget_test::GameWidgetTest
{
protected:
    // Places the number at (100, 50) with the ten.xml font, whose glyphs are 10 wide. It binds the
    // number to key through value_key and appends any extra attributes.
    core::ptr<gui::Number> Bound(const std::string& key, const std::string& extra = "")
    {
        return Make<gui::Number>("<number value_key=\"" + key + "\" font=\"ten.xml\" x=\"100\" y=\"50\" " +
                                 extra + "/>");
    }
};

TEST(NumberRoll, RollsLinearlyAndNeverPastEitherEnd)
{
    struct Case {
        uint32_t start, target, elapsed, time, shown;
    };
    // The distance travelled is the whole distance times elapsed over time, truncated and clamped
    // at the target. For example, 500 to 100 at 999/1000 travels 399, not 399.6, and shows 101.
    // 4294967295 to 0 at 999/1000 shows 4294968, which needs a 64-bit product. A zero roll time
    // gives the target at once.
    const Case cases[] = {
        {0, 500, 500, 1000, 250},
        {0, 500, 1000, 1000, 500},
        {0, 500, 4000, 1000, 500},
        {500, 100, 500, 1000, 300},
        {500, 100, 999, 1000, 101},
        {500, 100, 5000, 1000, 100},
        {7, 9, 0, 0, 9},              // no roll time: the target at once
        {7, 3, 0, 0, 3},
        {0, 3000000000u, 500, 1000, 1500000000u},  // past 2^31, upward
        {4000000000u, 1000000000u, 500, 1000, 2500000000u},
        {4294967295u, 0, 999, 1000, 4294968},
        {100, 100, 500, 1000, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::Number::RollValue(c.start, c.target, c.elapsed, c.time), c.shown)
            << c.start << "->" << c.target << " at " << c.elapsed << "/" << c.time;
}

TEST_F(NumberTest, RollsToTheBoundValueOnTheGameClockAndRetargetsFromWhatItShows)
{
    Data()->Set("nr.score", Value(0u));
    auto number = Bound("nr.score");
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 0u);

    Data()->Set("nr.score", Value(500u));
    // The roll starts at the draw that first sees the new value, not at the Set call. A full roll
    // takes 1000 ms here, since 500 ms reaches 250 of 500.
    number->Draw();  // the roll starts now
    time.Advance(500);
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 250u);
    time.Advance(100);
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 300u);

    // A new target mid-roll rolls from 300 over a full second.
    Data()->Set("nr.score", Value(800u));
    // The new roll starts from the shown 300, so after 500 of 1000 ms it shows 300 + 250 = 550.
    number->Draw();
    time.Advance(500);
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 550u);
    time.Advance(500);
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 800u);
    // Reaching the target at exactly the roll time still counts as rolling. Only a later draw ends
    // the roll.
    EXPECT_TRUE(number->IsRolling());
    time.Advance(1000);
    number->Draw();
    EXPECT_EQ(number->GetShownValue(), 800u);
    EXPECT_FALSE(number->IsRolling());
}

TEST_F(NumberTest, BuildsItsTextOnlyWhenTheShownNumberChanges)
{
    Data()->Set("nr.idle", Value(0u));
    // A roll time of 100 ms, so after a 100 ms advance the new value is reached in a single step.
    auto number = Bound("nr.idle", "roto_time=\"100\"");
    number->Draw();
    const render::TextMesh* first = number->GetMesh().get();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetWidth(), 10);  // "0"
    for (int frame = 0; frame < 3; ++frame) {
        time.Advance(16);
        number->Draw();
    }
    EXPECT_EQ(number->GetMesh().get(), first);
    EXPECT_FALSE(number->IsRolling());

    Data()->Set("nr.idle", Value(1000u));
    number->Draw();
    // The roll has not moved yet: the same number, the same mesh.
    EXPECT_EQ(number->GetMesh().get(), first);
    time.Advance(100);
    number->Draw();
    EXPECT_NE(number->GetMesh().get(), first);
    EXPECT_FLOAT_EQ(number->GetMesh()->GetWidth(), 40);  // "1000"
}

TEST_F(NumberTest, TheRectangleCoversTheTextPlacedByTheAlignment)
{
    struct Case {
        const char* align;
        float left;
    };
    // "123" is 30 wide. Right alignment ends the text at x 100, giving 70, and center alignment
    // centres it on x 100, giving 85. An empty or unknown align such as "middle" starts the text
    // at x. The height is the font's 12, whatever h says.
    const Case cases[] = {{"", 100}, {"align=\"left\"", 100}, {"align=\"right\"", 70}, {"align=\"center\"", 85},
                          {"align=\"middle\"", 100}};
    for (const Case& c : cases) {
        auto number = Bound("nr.align", std::string(c.align) + " value=\"123\" roto_time=\"0\" w=\"500\" h=\"90\"");
        time.Advance(1);
        number->Draw();
        EXPECT_EQ(number->GetShownValue(), 123u);
        const math::Rect r = number->GetRect();
        EXPECT_FLOAT_EQ(r.left, c.left) << c.align;
        EXPECT_FLOAT_EQ(r.top, 50) << c.align;
        EXPECT_FLOAT_EQ(r.right - r.left, 30) << c.align;
        EXPECT_FLOAT_EQ(r.bottom - r.top, 12) << c.align;
    }
}

TEST_F(NumberTest, AValueAttributeIsWrittenToTheBoundNameOrKeptUnbound)
{
    auto bound = Bound("nr.written", "value=\"42\"");
    // The value attribute is stored under the bound key as a uint32 at construction, before any
    // draw.
    EXPECT_EQ(Data()->Get("nr.written").GetType(), Value(0u).GetType());
    EXPECT_EQ(Data()->Get("nr.written").AsUInt32(), 42u);

    // Unbound, the number keeps the value attribute's 9 itself and reaches it within the 200 ms
    // roll time.
    auto unbound = Make<gui::Number>(R"(<number value="9" roto_time="200" font="ten.xml"/>)");
    unbound->Draw();
    time.Advance(200);
    unbound->Draw();
    time.Advance(200);
    unbound->Draw();
    EXPECT_EQ(unbound->GetShownValue(), 9u);
    EXPECT_EQ(unbound->GetRollTime(), 200u);
}

TEST_F(NumberTest, WithoutAFontNothingIsDrawnAndTheLackIsLoggedOnce)
{
    auto number = Make<gui::Number>(R"(<number id="lost" value="5" x="10" y="10" font="missing.ttf"/>)");
    number->Draw();
    time.Advance(2000);
    number->Draw();
    EXPECT_EQ(number->GetMesh().get(), nullptr);
    int said = 0;
    for (const std::string& line : log.Lines())
        said += line == "Error: number #lost has no font";
    EXPECT_EQ(said, 1);
}

TEST_F(NumberTest, OutsideItsDetailRangeItDrawsNothingAndKeepsTheStacks)
{
    // The number is drawn only while the renderer's detail level lies between lod 2 and max_lod 4.
    auto number = Bound("nr.lod", "value=\"8\" roto_time=\"0\" lod=\"2\" max_lod=\"4\"");
    core::Singleton<render::Render>::Instance()->SetLod(9);
    const math::Matrix before = renderer->GetWorld();
    time.Advance(1);
    number->Draw();
    EXPECT_EQ(number->GetMesh().get(), nullptr);
    EXPECT_EQ(renderer->GetWorld(), before);
    // (103, 55) lies inside the first glyph of "8" drawn at (100, 50), so it stays black while
    // nothing is drawn.
    EXPECT_EQ(At(ReadBack(), 103, 55), 0xFF000000u);

    // Inside the range its glyphs show as plain quads at the rectangle.
    core::Singleton<render::Render>::Instance()->SetLod(3);
    number->Draw();
    EXPECT_EQ(At(ReadBack(), 103, 55), 0xFFFFFFFFu);
    EXPECT_EQ(renderer->GetWorld(), before);
}

} // namespace
