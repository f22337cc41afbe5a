// The slider: placement of track, fill and knob, dragging under the mouse
// capture with "on_change" every frame, values outside 0..1 stored as they
// are, other writers of the bound name, a zero track and a drag that ends
// outside the slider.
#include "oru/gui/widgets/slider.h"

#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Each test loads a screen with one slider spanning x 100..300 and y 200..220. Its on_change runs
// "moved", which the engine log records with $value.
class SliderTest : public WidgetTest
{
protected:
    // The default attributes bind the slider to "volume"; passing "" leaves it unbound.
    gui::Slider* Load(const std::string& inside, const std::string& attributes = R"(value_key="volume")")
    {
        Screen(R"(<gui><slider id="s" x="100" y="200" w="200" h="20" )" + attributes + ">" + inside +
               R"(<handlers><handler name="on_change" code="moved"/></handlers></slider></gui>)");
        return Find<gui::Slider>("s");
    }

    // Reads the bound value straight from the context, so values outside 0..1 show as stored.
    float Volume() { return Context()->Get("volume").AsFloat(); }
};

TEST_F(SliderTest, ADragStoresThePointerPositionEveryFrameUnderTheCapture)
{
    Context()->Set("volume", Value(0.0f));
    gui::Slider* slider = Load(R"(<front h="20"/><back h="20"/>)");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->enabled);
    // The press frame starts the drag and takes the capture but stores nothing; values come from
    // the frames after it.
    PointerFrame(150, 210, true);  // press: no value yet
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(root->GetCapture().get(), slider);
    EXPECT_TRUE(engine.log.empty());
    // With no knob the track is the whole width: (150 - 100) / 200 = 0.25.
    PointerFrame(150, 210, true);
    EXPECT_FLOAT_EQ(Volume(), 0.25f);
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 150);
    // A frame with the pointer unmoved still stores the value and fires on_change, so the log
    // holds one report per drag frame.
    PointerFrame(150, 210, true);  // not moved: stored and reported again
    EXPECT_EQ(engine.log, (std::vector<std::string>{"eval:moved $value=0.25", "eval:moved $value=0.25"}));

    // Past either end: stored as is, drawn clamped.
    PointerFrame(500, 900, true);
    EXPECT_FLOAT_EQ(Volume(), 2.0f);
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 300);
    // (50 - 100) / 200 = -0.25; the fill is drawn empty, ending at the left edge, 100.
    PointerFrame(50, 210, true);
    EXPECT_FLOAT_EQ(Volume(), -0.25f);
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 100);

    // The release frame still moves, then lets go.
    PointerFrame(200, 210, false);
    EXPECT_FLOAT_EQ(Volume(), 0.5f);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(root->GetCapture());
    const size_t reports = engine.log.size();
    // After the release, frames neither store nor report.
    PointerFrame(250, 210, false);
    EXPECT_EQ(engine.log.size(), reports);
}

TEST_F(SliderTest, TheKnobsCentreFollowsThePointerBetweenTheTrackEnds)
{
    Context()->Set("volume", Value(0.0f));
    // A knob 20 wide shortens the track by half its width at each end, to 110..290, which is 180
    // long. The back, 6 high, is centred in 200..220 at 207..213. The knob, 30 high, sits centred
    // on x 110 at value 0, spanning y 195..225.
    gui::Slider* slider = Load(R"(<front h="10"/><back h="6"/><key w="20" h="30"/>)");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(root_test::RectText(slider->GetBackRect()), "110,207,290,213");
    EXPECT_EQ(root_test::RectText(slider->GetKeyRect()), "100,195,120,225");
    // The press frame at x 100 only starts the drag.
    PointerFrame(100, 210, true);
    const struct {
        int x;
        float value;
    } cases[] = {{110, 0}, {290, 1}, {200, 0.5f}, {155, 0.25f}};
    for (const auto& c : cases) {
        PointerFrame(c.x, 210, true);
        EXPECT_FLOAT_EQ(Volume(), c.value) << c.x;
        EXPECT_FLOAT_EQ((slider->GetKeyRect().left + slider->GetKeyRect().right) / 2, float(c.x)) << c.x;
    }
    // Releases so the drag does not outlast the test.
    PointerFrame(155, 210, false);
}

TEST_F(SliderTest, AnotherWriterOfTheNameMovesTheFillAtOnce)
{
    gui::Slider* slider = Load(R"(<front h="20" texture="none.png"><rect x="0" y="0" w="0.5" h="1"/></front>)");
    ASSERT_NE(slider, nullptr);
    // A write from outside the slider is drawn at once: 0.75 of 200 puts the fill's right at 250,
    // and the front rect's u width of 0.5 is cut to 0.375.
    Context()->Set("volume", Value(0.75f));
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 250);
    EXPECT_FLOAT_EQ(slider->GetCutUv().right, 0.375f);
    // The text "nan" draws as an empty fill ending at 100.
    Context()->Set("volume", Value(std::string("nan")));
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 100);
}

TEST_F(SliderTest, UnboundItReportsButNeverMoves)
{
    // With no value_key the drag still reports 0.25, but nothing is stored, so the fill stays at
    // the left edge.
    gui::Slider* slider = Load("", "");
    ASSERT_NE(slider, nullptr);
    PointerFrame(150, 210, true);
    PointerFrame(150, 210, true);
    PointerFrame(150, 210, false);
    EXPECT_EQ(engine.log.front(), "eval:moved $value=0.25");
    EXPECT_FLOAT_EQ(slider->GetFrontRect().right, 100);
}

TEST_F(SliderTest, AnyButtonDragsAndAnyReleaseEndsTheDrag)
{
    Context()->Set("volume", Value(0.0f));
    gui::Slider* slider = Load("");
    ASSERT_NE(slider, nullptr);
    // This uses button 1 rather than 0: the press frame starts the drag and the next frame stores
    // (250 - 100) / 200 = 0.75.
    MoveTo(250, 210);
    mouse->buttons[1] = true;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Volume(), 0.75f);
    mouse->buttons[1] = false;
    Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(root->GetCapture());
}

TEST_F(SliderTest, ADragEndingOutsideTheSliderReleasesTheCapture)
{
    Context()->Set("volume", Value(0.0f));
    gui::Slider* slider = Load("");
    ASSERT_NE(slider, nullptr);
    PointerFrame(150, 210, true);
    // The slider's container sends it a leave while the pointer is away.
    slider->HandleEvent(gui::Event(gui::Event::MouseLeave));
    PointerFrame(600, 500, true);
    PointerFrame(600, 500, false);
    EXPECT_FALSE(root->GetCapture());
    EXPECT_FALSE(slider->capture_request);
}

TEST_F(SliderTest, WithoutATrackLengthADragStoresAndReportsNothing)
{
    Context()->Set("volume", Value(0.5f));
    // Both cases leave no track: a knob as wide as the 200-wide slider, and a slider 0 wide with
    // no children.
    const char* cases[] = {R"(<key w="200" h="20"/>)", ""};
    for (const char* inside : cases) {
        Screen(std::string(R"(<gui><slider id="s" x="100" y="200" w=")") + (*inside ? "200" : "0") +
               R"(" h="20" value_key="volume">)" + inside +
               R"(<handlers><handler name="on_change" code="moved"/></handlers></slider></gui>)");
        gui::Slider* slider = Find<gui::Slider>("s");
        ASSERT_NE(slider, nullptr);
        // Events go straight to the slider, skipping the pointer frames; the value stays 0.5 and
        // on_change never runs.
        slider->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(0, 0)));
        slider->HandleEvent(gui::Event(gui::Event::MouseMove, math::Vector2(0, 5), math::Vector2(100, 205)));
        slider->HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(0, 5)));
        EXPECT_FLOAT_EQ(Volume(), 0.5f) << inside;
        EXPECT_TRUE(engine.log.empty()) << inside;
    }
}

} // namespace
} // namespace widget_test
