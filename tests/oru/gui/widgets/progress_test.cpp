// The progress bar: the fill's direction by the window's shape, jumps and
// glides on the game clock, clamping of what is drawn, small changes that
// start no glide, and the effect on the fill's leading edge.
#include "oru/gui/widgets/progress.h"

#include "oru/effects/effect.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Each bar made here reads "level" from the shared context, so a Set before Bar fixes its starting
// value and a Set afterwards drives it.
class ProgressTest : public WidgetTest
{
protected:
    // The value_key is always "level"; the caller's attributes and child elements are spliced
    // between the opening and closing tags.
    core::ptr<gui::Progress> Bar(const std::string& attributes, const std::string& inside = "")
    {
        return Make<gui::Progress>(R"(<progress id="p" value_key="level" )" + attributes + ">" + inside + "</progress>");
    }

    // Takes effect at once: the tests read GetShown right after it, with no Update in between,
    // unless a glide is under way.
    void Set(float value) { Context()->Set("level", Value(value)); }

    // The front's rect cuts the texture to u 0.25..0.75 and v 0.5..1, so the expected uv of a
    // part-filled bar is a share of that range rather than of 0..1.
    const std::string kFront = R"(<front texture="none.png"><rect x="0.25" y="0.5" w="0.5" h="0.5"/></front>)";
    // Advance moves the clock in the same units as animation_time: 250 of 500 puts a glide
    // halfway.
    gui_test::GameTime time;
};

TEST_F(ProgressTest, TheShapeOfTheWindowSaysWhichWayTheBarFills)
{
    Set(0.5f);
    // Fill and uv are given as left,top,right,bottom. At 0.5 a wide bar fills x 10..60 with u
    // 0.25..0.5, and a tall one fills the lower half, y 70..120, with v 0.75..1. A square one
    // fills sideways.
    const struct {
        const char* rect;
        bool vertical;
        const char* fill;
        const char* uv;
    } cases[] = {
        {R"(x="10" y="20" w="100" h="20")", false, "10,20,60,40", "0.25,0.5,0.5,1"},
        {R"(x="10" y="20" w="20" h="100")", true, "10,70,30,120", "0.25,0.75,0.75,1"},
        {R"(x="10" y="20" w="50" h="50")", false, "10,20,35,70", "0.25,0.5,0.5,1"},
    };
    for (const auto& c : cases) {
        core::ptr<gui::Progress> bar = Bar(c.rect, kFront);
        EXPECT_EQ(bar->IsVertical(), c.vertical) << c.rect;
        EXPECT_EQ(root_test::RectText(bar->GetFrontRect()), c.fill) << c.rect;
        EXPECT_EQ(root_test::RectText(bar->GetCutUv()), c.uv) << c.rect;
    }
}

TEST_F(ProgressTest, ValuesOutsideZeroToOneAreDrawnClampedAndKeptAsTheyAre)
{
    Set(0);
    core::ptr<gui::Progress> bar = Bar(R"(x="0" y="0" w="100" h="10")", kFront);
    Set(3);
    EXPECT_EQ(bar->GetShown(), 1);
    EXPECT_EQ(bar->GetFrontRect().right, 100);
    Set(-2);
    EXPECT_EQ(bar->GetShown(), 0);
    EXPECT_EQ(Context()->Get("level").AsFloat(), -2);
    // The text "nan" draws as 0 too.
    Context()->Set("level", Value(std::string("nan")));
    EXPECT_EQ(bar->GetShown(), 0);

    // Without value_key nothing is bound, so the bar shows 0 and its fill has no width.
    core::ptr<gui::Progress> unbound =
        Make<gui::Progress>(R"(<progress id="u" x="0" y="0" w="100" h="10">)" + kFront + "</progress>");
    EXPECT_EQ(unbound->GetShown(), 0);
    EXPECT_EQ(unbound->GetFrontRect().right, 0);
}

TEST_F(ProgressTest, AGlideEndsExactlyAtTheTargetEvenWhenFramesComeLate)
{
    Set(0);
    core::ptr<gui::Progress> bar = Bar(R"(x="0" y="0" w="100" h="10" animation_time="500")", kFront);
    Set(1);
    EXPECT_TRUE(bar->IsAnimating());
    EXPECT_EQ(bar->GetShown(), 0);
    // Halfway through a glide of 500 from 0 to 1, shown is 0.5, so the fill ends at 50 of 100.
    time.Advance(250);
    bar->Update();
    EXPECT_FLOAT_EQ(bar->GetShown(), 0.5f);
    EXPECT_FLOAT_EQ(bar->GetFrontRect().right, 50);
    // A late frame, 1150 into a glide of 500, lands exactly on 1 and ends the glide instead of
    // overshooting.
    time.Advance(900);
    bar->Update();
    EXPECT_EQ(bar->GetShown(), 1);
    EXPECT_FALSE(bar->IsAnimating());

    // Within 0.01 of the target nothing starts; further away a new glide
    // starts from what is shown.
    Set(0.5f);
    time.Advance(500);
    bar->Update();
    // 0.505 is within 0.01 of the 0.5 shown, so no glide starts; 0.52 is not within it.
    Set(0.505f);
    EXPECT_FALSE(bar->IsAnimating());
    Set(0.52f);
    EXPECT_TRUE(bar->IsAnimating());
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.52f);
}

TEST_F(ProgressTest, AShortAnimationTimeOrNoNumberJumps)
{
    // No animation_time, one too short (2) and one that is no number all make Set jump straight to
    // the value.
    for (const char* attribute : {"", R"(animation_time="2")", R"(animation_time="slow")"}) {
        Set(0);
        core::ptr<gui::Progress> bar = Bar(std::string(R"(x="0" y="0" w="100" h="10" )") + attribute, kFront);
        Set(0.3f);
        EXPECT_FALSE(bar->IsAnimating()) << attribute;
        EXPECT_FLOAT_EQ(bar->GetShown(), 0.3f) << attribute;
    }
    // A value set before the bar exists glides from 0 when animated.
    Set(0.8f);
    // 0.8 was set before creation, yet with an animation_time the bar starts at 0 and glides.
    core::ptr<gui::Progress> late = Bar(R"(x="0" y="0" w="100" h="10" animation_time="100")", kFront);
    EXPECT_TRUE(late->IsAnimating());
    EXPECT_EQ(late->GetShown(), 0);
}

TEST_F(ProgressTest, TheEffectRidesOnTheLeadingEdgeOfTheFill)
{
    folder.Put("spark.xml", "<effect/>");
    Set(0.25f);
    core::ptr<gui::Progress> wide = Bar(R"(x="0" y="0" w="100" h="20")", R"(<effect filename="spark.xml"/>)");
    // This effect has no filename, yet one is still made; its x and y do not shift the expected
    // position below.
    core::ptr<gui::Progress> tall = Bar(R"(x="0" y="0" w="20" h="100")", R"(<effect x="3" y="4"/>)");
    ASSERT_TRUE(wide->GetEffect());
    ASSERT_TRUE(tall->GetEffect());
    wide->Update();
    tall->Update();
    // The wide bar at 0.25 has its leading edge at x 25, centred at y 10 of 20. The tall bar fills
    // from the bottom, so its edge is at y 100 - 25 = 75, centred at x 10.
    EXPECT_EQ(wide->GetEffect()->GetPosition(), math::Vector2(25, 10));
    EXPECT_EQ(tall->GetEffect()->GetPosition(), math::Vector2(10, 75));
}

} // namespace
} // namespace widget_test
