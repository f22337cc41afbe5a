/*
 * Tests window states. Children of a <states> element become named states, each with a rectangle
 * and an alpha. The "default" state always takes the window's own rectangle with alpha 1. SetState
 * starts a linear transition, which Update moves forward by game time until it reaches the target.
 * A switch made on a parent reaches every window below it.
 */
#include <gtest/gtest.h>

#include "oru/gui/window.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using gui_test::Xml;

std::unique_ptr<gui::Window> StatefulWindow(const std::string& extra = "")
{
    // The window stands at (0,10) and is 100 by 20 with a switch time of 500; any extra text is
    // added to the opening tag.
    Xml xml(R"(<container id="w" x="0" y="10" w="100" h="20" state_switch_time="500" )" + extra + R"(>
        <states>
          <state name="right" x="100" y="10" w="100" h="20" alpha="0.5"/>
          <state name="default" x="9" y="9" w="9" h="9" alpha="0.1"/>
        </states>
      </container>)");
    return std::make_unique<gui::Window>(xml.Root());
}

TEST(WindowStates, StatesComeFromXmlAndDefaultIsTheWindowsOwnRectangle)
{
    test_support::LogCapture log;
    std::unique_ptr<gui::Window> w = StatefulWindow();
    // Only the ending of each log line is matched.
    EXPECT_TRUE(log.Contains("ading state right for w (alpha=0.500000)"));
    EXPECT_TRUE(log.Contains("ading state default for w (alpha=0.100000)"));
    ASSERT_EQ(w->states.size(), 2u);
    // The XML gives "default" (9,9,9,9) with alpha 0.1, but the test expects the window's own
    // rectangle and alpha 1, so that XML entry is replaced.
    EXPECT_EQ(w->states["default"].rect.left, 0.0f);
    EXPECT_EQ(w->states["default"].rect.right, 100.0f);
    EXPECT_EQ(w->states["default"].alpha, 1.0f);
    EXPECT_EQ(w->current_state.name, "default");
    EXPECT_EQ(w->states["right"].rect.left, 100.0f);
    // The bottom is y plus h: 10 plus 20 gives 30.
    EXPECT_EQ(w->states["right"].rect.bottom, 30.0f);

    gui::Window plain("p", math::Rect(1, 2, 3, 4));
    EXPECT_EQ(plain.states.size(), 1u);
    plain.SetState("default", 500);
    // A window with only its default state starts no transition when switched to that state.
    EXPECT_FALSE(plain.transition_running);
}

TEST(WindowStates, ATimedTransitionMovesAndFadesLinearly)
{
    gui_test::GameTime time;
    std::unique_ptr<gui::Window> w = StatefulWindow();
    w->SetState("right", 500);
    EXPECT_TRUE(w->transition_running);
    EXPECT_EQ(w->rect.left, 0.0f);  // nothing moves before an update

    time.Advance(250);
    w->Update();
    // Halfway through 500 ms, left goes from 0 toward 100 and reaches 50, right goes from 100
    // toward 200 and reaches 150, and alpha goes from 1 toward 0.5 and reaches 0.75. The current
    // state's name stays empty while the transition runs.
    EXPECT_FLOAT_EQ(w->rect.left, 50.0f);
    EXPECT_FLOAT_EQ(w->rect.right, 150.0f);
    EXPECT_FLOAT_EQ(w->current_state.alpha, 0.75f);
    EXPECT_EQ(w->current_state.name, "");

    // The same target again with a time changes nothing.
    w->SetState("right", 100);
    // A repeated request for the target that is already running keeps the original 500 ms.
    EXPECT_EQ(w->transition_time, 500u);

    time.Advance(250);
    w->Update();
    EXPECT_FALSE(w->transition_running);
    EXPECT_EQ(w->rect.left, 100.0f);
    EXPECT_EQ(w->current_state.name, "right");
    EXPECT_EQ(w->current_state.alpha, 0.5f);

    // While idle, the rectangle set by code holds.
    w->SetRect(math::Rect(7, 7, 8, 8));
    time.Advance(100);
    w->Update();
    EXPECT_EQ(w->rect.left, 7.0f);
}

TEST(WindowStates, SwitchingBackStartsFromTheInterpolatedRectangle)
{
    gui_test::GameTime time;
    std::unique_ptr<gui::Window> w = StatefulWindow();
    w->SetState("right", 500);
    // Same frame, no update yet: the current state is still "default".
    w->SetState("default", 500);
    // "default" is still the current state's name, so this request changes nothing and the target
    // stays "right".
    EXPECT_EQ(w->to_state.name, "right");

    time.Advance(100);
    w->Update();
    w->SetState("default", 500);
    EXPECT_EQ(w->to_state.name, "default");
    // After 100 of 500 ms left has reached 20, and the reverse transition starts from there. At
    // 250 of 500 ms back toward 0 it reaches 20 minus 10, which is 10.
    EXPECT_FLOAT_EQ(w->from_state.rect.left, 20.0f);
    time.Advance(250);
    w->Update();
    EXPECT_FLOAT_EQ(w->rect.left, 10.0f);

    // Time 0 to the running target jumps there at once.
    w->SetState("default", 0);
    EXPECT_FALSE(w->transition_running);
    EXPECT_EQ(w->rect.left, 0.0f);
    EXPECT_EQ(w->current_state.name, "default");
}

TEST(WindowStates, SwitchesReachEveryDescendantWithTheCallersTime)
{
    gui_test::GameTime time;
    gui::Window parent("parent", math::Rect());
    parent.state_switch_time = 0;
    // A child with its own state "right" and a slower own switch time.
    Xml xml(R"(<w id="child" state_switch_time="900"><states><s name="right" x="5"/></states></w>)");
    core::ptr<gui::Window> child(new gui::Window(xml.Root()));
    // The grandchild is built from the same element, so it has its own "right" state too.
    core::ptr<gui::Window> grandchild(new gui::Window(xml.Root()));
    child->AddChild(grandchild);
    parent.AddChild(child);

    // The parent's switch time of 0 is the one used, so the child jumps to x 5 at once despite its
    // own 900. The parent having no "right" state does not stop the switch from reaching its
    // children.
    parent.SetStateDefaultTime("right");  // the parent has no "right"
    EXPECT_EQ(child->current_state.name, "right");
    EXPECT_EQ(child->rect.left, 5.0f);
    EXPECT_EQ(grandchild->current_state.name, "right");
}

TEST(WindowStates, AZeroTransitionTimeEndsAtOnceWithoutDividingByIt)
{
    gui_test::GameTime time;
    std::unique_ptr<gui::Window> w = StatefulWindow();
    w->SetState("right", 500);
    w->transition_time = 0;  // as a script could leave it
    // A single update with a zero duration puts the window straight at the target's rectangle and
    // alpha.
    w->Update();
    EXPECT_FALSE(w->transition_running);
    EXPECT_EQ(w->rect.left, 100.0f);
    EXPECT_EQ(w->current_state.alpha, 0.5f);

    Xml bad(R"(<w><states><s name="odd" alpha="1e999"/></states></w>)");
    gui::Window odd(bad.Root());
    // An alpha beyond the float range falls back to 1.
    EXPECT_EQ(odd.states["odd"].alpha, 1.0f);
}

} // namespace
