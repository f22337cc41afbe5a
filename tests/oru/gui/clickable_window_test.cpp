// Drawable colours, the clickable pointer state machine with its hooks and
// "on_click", and the checkable toggle of a bound value.
#include "oru/gui/checkable_window.h"
#include "oru/gui/clickable_window.h"
#include "oru/gui/drawable_window.h"

#include "oru/core/context.h"
#include "tests/oru/gui/root_fixture.h"

namespace root_test {
namespace {

using Strings = std::vector<std::string>;

// Hex text is read as RRGGBB or RRGGBBAA, so "ff000080" gives alpha 128/255 and six digits give
// alpha 1. Each absent component defaults to 1, a component that is not a number reads 0 (as
// "green" gives g 0), and hex text such as "abc" that fits neither length leaves all four at 0.
TEST(DrawableWindow, ColourFromHexOrComponents)
{
    const struct {
        const char* attributes;
        math::Color want;
    } cases[] = {
        {R"(color="ff000080")", math::Color(1, 0, 0, 128 / 255.0f)},
        {R"(color="00ff00")", math::Color(0, 1, 0, 1)},
        {R"(color="00ff00" color_a="0.5")", math::Color(0, 1, 0, 1)},  // "color" wins
        {R"(color_r="0.5")", math::Color(0.5f, 1, 1, 1)},
        {R"(color_g="green" color_a="0.25")", math::Color(1, 0, 1, 0.25f)},
        {R"(color="abc")", math::Color(0, 0, 0, 0)},
        {"", math::Color(1, 1, 1, 1)},
    };
    for (const auto& c : cases) {
        // The window is built straight from the element, so the tag name does not choose its type;
        // the attribute text is streamed into each failed check to name the case.
        gui_test::Xml xml(std::string("<clickable ") + c.attributes + "/>");
        gui::DrawableWindow window(xml.Root());
        const math::Color& got = window.GetColor();
        EXPECT_FLOAT_EQ(got.r, c.want.r) << c.attributes;
        EXPECT_FLOAT_EQ(got.g, c.want.g) << c.attributes;
        EXPECT_FLOAT_EQ(got.b, c.want.b) << c.attributes;
        EXPECT_FLOAT_EQ(got.a, c.want.a) << c.attributes;
    }
}

// Drives one probe with synthetic pointer events and reads the shared Timeline, where the on_click
// code shows as "eval:click".
class ClickableTest : public RootTest
{
protected:
    // A probe at (10, 10, 30, 30) with an "on_click" handler; events arrive
    // in its parent's frame.
    core::ptr<Probe> MakeProbe()
    {
        gui_test::Xml xml(R"(<probe id="p" x="10" y="10" w="20" h="20">
            <handlers><handler name="on_click" code="click"/></handlers></probe>)");
        core::ptr<Probe> probe(new Probe(xml.Root()));
        probe->record_moves = false;
        // Cleared after construction, so Clicks and Lines count only what the test's own events
        // produce, including for each case of a looping test.
        Timeline().clear();
        return probe;
    }

    // Sends "enter", "leave", "down0", "up0", "down1", "up1" in order.
    static void Send(Probe& probe, const Strings& steps)
    {
        // Each press and release lands at (15, 17) in the parent's frame, inside the probe's
        // 10..30 square. The probe's hooks see it as (5, 7) once the (10, 10) origin is
        // subtracted.
        const math::Vector2 at(15, 17);
        for (const std::string& step : steps) {
            // Any step other than "enter" or "leave" is read by its first and last characters: "d"
            // picks MouseDown and anything else MouseUp, and the last digit is the button, so
            // "up1" becomes MouseUp with button 1.
            if (step == "enter")
                probe.HandleEvent(gui::Event(gui::Event::MouseEnter));
            else if (step == "leave")
                probe.HandleEvent(gui::Event(gui::Event::MouseLeave));
            else
                probe.HandleEvent(gui::Event(step[0] == 'd' ? gui::Event::MouseDown : gui::Event::MouseUp,
                                             step.back() - '0', at));
        }
    }

    static int Clicks()
    {
        int n = 0;
        for (const std::string& line : Timeline())
            n += line == "eval:click";
        return n;
    }
};

TEST_F(ClickableTest, APressAndReleaseOnTheWindowIsOneClick)
{
    core::ptr<Probe> p = MakeProbe();
    Send(*p, {"enter", "down0", "up0"});
    // The raw down and up lines keep the parent-frame point (15,17), while OnMouseDown, OnMouseUp
    // and OnClick get (5,7). OnClick follows OnMouseUp and the third state change, and the
    // on_click code runs last.
    EXPECT_EQ(Lines(), (Strings{"p:enter", "p:OnStateChange0", "p:down(15,17)0", "p:OnStateChange1",
                                "p:OnMouseDown(5,7)0", "p:up(15,17)0", "p:OnMouseUp(5,7)", "p:OnStateChange2",
                                "p:OnClick(5,7)", "eval:click"}));
    EXPECT_EQ(p->GetState(), gui::ClickableWindow::kHover);
}

TEST_F(ClickableTest, StateSequences)
{
    // State 0 is the normal state and 1 the hover state, as the named checks in the neighbouring
    // tests show. A button-0 press leaves the window in 2. Each case gets a fresh probe and a
    // cleared Timeline.
    const struct {
        Strings steps;
        int32_t state;
        int clicks;
    } cases[] = {
        {{"enter", "down0", "leave", "enter", "up0"}, 1, 0},  // leaving forgets the press
        {{"enter", "down1", "up1"}, 1, 0},                   // other buttons only reach OnMouseDown
        {{"enter", "down0", "up0", "up0"}, 1, 1},
        {{"enter", "down0", "enter"}, 2, 0},  // a pressed window stays pressed
        {{"down0", "up0"}, 1, 1},             // no hover needed
        {{"enter", "down0", "leave"}, 0, 0},
    };
    for (const auto& c : cases) {
        core::ptr<Probe> p = MakeProbe();
        Send(*p, c.steps);
        EXPECT_EQ(p->GetState(), c.state) << ::testing::PrintToString(c.steps);
        EXPECT_EQ(Clicks(), c.clicks) << ::testing::PrintToString(c.steps);
    }
}

TEST_F(ClickableTest, ADisabledWindowTracksThePointerButTakesNoPress)
{
    core::ptr<Probe> p = MakeProbe();
    p->enabled = false;
    Send(*p, {"enter", "down0", "up0"});
    EXPECT_EQ(p->GetState(), gui::ClickableWindow::kHover);
    // While disabled, the probe still logs its raw down and up lines and the hover state change.
    // It gets no press state change, no OnMouseDown, OnMouseUp or OnClick, and no on_click code
    // runs.
    EXPECT_EQ(Lines(), (Strings{"p:enter", "p:OnStateChange0", "p:down(15,17)0", "p:up(15,17)0"}));
    Send(*p, {"leave"});
    EXPECT_EQ(p->GetState(), gui::ClickableWindow::kNormal);
}

TEST_F(ClickableTest, DisabledWindowWithADisabledTooltipIsHoveredButNotClicked)
{
    folder.Put("screen.xml", R"(<gui><probe id="buy" x="0" y="0" w="50" h="50">
        <handlers><handler name="on_click" code="buy"/></handlers>
        <disabled_tooltip w="80" h="20"/></probe></gui>)");
    root->LoadGui("screen.xml", true);
    Find("buy")->enabled = false;
    MoveTo(10, 10);
    // After one frame the root shows the disabled tooltip as its overlay, so the disabled window
    // is still hovered.
    Frame();
    EXPECT_TRUE(root->GetOverlay());
    EXPECT_EQ(root->GetOverlay(), Find("buy")->disabled_tooltip);
    Tap(13);
    // Neither the tap nor a press and release spread over two frames through the mouse state may
    // run the on_click code "buy".
    mouse->buttons[0] = true;
    Frame();
    mouse->buttons[0] = false;
    Frame();
    for (const std::string& line : Timeline())
        EXPECT_NE(line, "eval:buy");
}

// A check box that writes its hooks into the timeline.
class CheckProbe : public gui::CheckableWindow
{
public:
    explicit CheckProbe(const TiXmlElement* element) : gui::CheckableWindow(element) {}
    int32_t Checked() const { return checked; }

protected:
    // None of these overrides calls the base version, so the timeline records exactly the order in
    // which the window calls each hook.
    void OnMouseUp(const math::Vector2&) override { Timeline().push_back("OnMouseUp"); }
    void OnStateChange() override { Timeline().push_back("OnStateChange"); }
    void OnCheck() override { Timeline().push_back("OnCheck"); }
    void OnUncheck() override { Timeline().push_back("OnUncheck"); }
};

// A context listener that writes "notified <value>".
class Listener : public core::Context::Link
{
public:
    explicit Listener(const std::string& key) { Bind(key); }
    void Notify() override
    {
        // The value is read after Refresh, so the line shows what the context holds when it
        // notifies, e.g. "notified false" once the box is unchecked.
        Refresh();
        Timeline().push_back("notified " + GetValue().ToString());
    }
};

TEST_F(ClickableTest, ACheckBoxTogglesItsBoundValueBeforeItsEvents)
{
    core::Context* context = core::Singleton<core::Context>::Instance();
    context->Set("sound_on", Value(std::string("yes")));
    gui_test::Xml xml(R"(<check value_key="sound_on"><handlers>
        <handler name="on_check" code="check"/><handler name="on_uncheck" code="uncheck"/>
        <handler name="on_click" code="click"/></handlers></check>)");
    CheckProbe box(xml.Root());
    EXPECT_EQ(box.Checked(), 1);
    Listener listener("sound_on");

    Timeline().clear();
    box.HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(0, 0)));
    box.HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(0, 0)));
    // The context is written, and its listener notified, before OnUncheck and before the uncheck
    // and click handler code run.
    EXPECT_EQ(Timeline(), (Strings{"OnStateChange", "OnMouseUp", "OnStateChange", "notified false", "OnUncheck",
                                   "eval:uncheck", "eval:click"}));
    EXPECT_EQ(box.Checked(), 0);
    // The toggle stores a bool under the key, even though the key first held a string.
    EXPECT_EQ(context->Get("sound_on").GetType(), Value::BOOL);

    // A change made elsewhere shows only at the next click, which toggles
    // from the new value.
    context->Set("sound_on", Value(true));
    EXPECT_EQ(box.Checked(), 0);
    Timeline().clear();
    box.HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(0, 0)));
    box.HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(0, 0)));
    // The click toggles from the stored true, not from the box's stale 0, so the box and the value
    // both end unchecked.
    EXPECT_EQ(box.Checked(), 0);
    EXPECT_FALSE(context->Get("sound_on").ToBool());
    // The argument names the prefixes of lines left out of the comparison, so only OnUncheck and
    // the handler code are checked, in that order.
    EXPECT_EQ(Lines({"OnStateChange", "OnMouseUp", "notified"}), (Strings{"OnUncheck", "eval:uncheck", "eval:click"}));
}

TEST_F(ClickableTest, AnUnboundCheckBoxTogglesItsOwnValue)
{
    gui_test::Xml xml(R"(<check/>)");
    CheckProbe box(xml.Root());
    // With no value_key, the box starts unchecked and toggles a value it keeps itself; GetValue
    // follows checked after each click.
    EXPECT_EQ(box.Checked(), 0);
    for (int expected : {1, 0, 1}) {
        box.HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(0, 0)));
        box.HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(0, 0)));
        EXPECT_EQ(box.Checked(), expected);
        EXPECT_EQ(box.GetValue().ToBool(), expected == 1);
    }
}

} // namespace
} // namespace root_test
