/*
 * Checks how a Container routes events to its children. Hover is tracked with one enter and one
 * leave per child, and points are translated into the child's parent frame. Presses and keys go to
 * the hovered child alone, and capture requests, tooltip overlays and gating by visibility and
 * enabled state are covered too. The fixture installs the fake script engine and a recording root,
 * so handler code and probe events interleave in one journal, and overlay and capture requests can
 * be read back. The last test shows that dispatch keeps working through the hovered pointer when a
 * handler clears the tree while it runs.
 */
#include <gtest/gtest.h>

#include "oru/gui/container.h"
#include "tests/oru/gui/gui_fixture.h"

namespace {

using gui::Event;
using gui_test::MakeProbe;
using gui_test::Probe;

// Members are built in declaration order and destroyed in reverse, so the engine and the recording
// root are installed before the root container exists and removed only after it is gone.
class ContainerDispatch : public ::testing::Test
{
protected:
    // The journal is the script engine's log, so handlers and events
    // interleave in one record.
    std::vector<std::string>& Journal() { return scripts.engine.log; }

    // Each child logs its own events and runs "enter <id>" or "leave <id>" as handler code, which
    // the journal shows as "eval:enter <id>".
    core::ptr<Probe> Child(gui::Window& parent, const std::string& id, const math::Rect& rect)
    {
        core::ptr<Probe> probe = MakeProbe(id, rect, &Journal());
        probe->SetHandlerCode("on_mouse_enter", "enter " + id);
        probe->SetHandlerCode("on_mouse_leave", "leave " + id);
        parent.AddChild(probe);
        return probe;
    }

    // The root sits at the origin, so the point goes in unchanged as both pos and pos2.
    void Move(float x, float y) { root.HandleEvent(Event(Event::MouseMove, math::Vector2(x, y), math::Vector2(x, y))); }

    gui_test::ScriptEngineScope scripts;
    gui_test::RecordingRoot services;
    gui::Container root{"", math::Rect(0, 0, 800, 600)};
};

TEST_F(ContainerDispatch, EventsReachANestedChildInItsParentsFrame)
{
    core::ptr<gui::Window> panel(new gui::Container("panel", math::Rect(100, 50, 400, 300)));
    root.AddChild(panel);
    core::ptr<Probe> button = Child(*panel, "button", math::Rect(10, 10, 60, 40));

    Move(115, 65);
    root.HandleEvent(Event(Event::MouseDown, 0, math::Vector2(115, 65)));
    root.HandleEvent(Event(Event::MouseUp, 0, math::Vector2(115, 65)));
    // The panel at (100,50) turns (115,65) into (15,15), which lies inside the button's 10..60 by
    // 10..40 rect. Moves keep pos2 at the root's point, while the press and release carry the
    // translated point in both fields.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "button:MouseEnter code=-1",
                             "eval:enter button",
                             "button:MouseMove pos=15,15 pos2=115,65 code=-1",
                             "button:MouseDown pos=15,15 pos2=15,15 code=0",
                             "button:MouseUp pos=15,15 pos2=15,15 code=0",
                         }));
}

TEST_F(ContainerDispatch, MovingAcrossChildrenLeavesBeforeEnteringAndEntersOnce)
{
    Child(root, "a", math::Rect(0, 0, 100, 100));
    Child(root, "b", math::Rect(200, 0, 300, 100));
    Move(50, 50);
    Move(60, 50);
    Move(250, 50);
    Move(500, 500);
    // Two moves inside a give only one enter. Crossing to b leaves a before entering b, and moving
    // off every child leaves b and clears hovered.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "a:MouseEnter code=-1",
                             "eval:enter a",
                             "a:MouseMove pos=50,50 pos2=50,50 code=-1",
                             "a:MouseMove pos=60,50 pos2=60,50 code=-1",
                             "a:MouseLeave code=-1",
                             "eval:leave a",
                             "b:MouseEnter code=-1",
                             "eval:enter b",
                             "b:MouseMove pos=250,50 pos2=250,50 code=-1",
                             "b:MouseLeave code=-1",
                             "eval:leave b",
                         }));
    EXPECT_FALSE(root.hovered);
}

TEST_F(ContainerDispatch, PressesAndKeysGoToTheHoveredChildOnly)
{
    Child(root, "a", math::Rect(0, 0, 100, 100));
    // No move yet: nothing is hovered, so the press is dropped even over a.
    root.HandleEvent(Event(Event::MouseDown, 0, math::Vector2(50, 50)));
    root.HandleEvent(Event(Event::KeyDown, 65));
    EXPECT_TRUE(Journal().empty());

    Move(50, 50);
    Journal().clear();
    // Once a is hovered, keys and presses go to it wherever the pointer is; Char carries its
    // letter outside code, which stays -1.
    root.HandleEvent(Event(Event::KeyDown, 65));
    root.HandleEvent(Event(Event::Char, 'x'));
    root.HandleEvent(Event(Event::MouseDown, 1, math::Vector2(500, 500)));  // no hit test
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "a:KeyDown code=65",
                             "a:Char code=-1",
                             "a:MouseDown pos=500,500 pos2=500,500 code=1",
                         }));
}

TEST_F(ContainerDispatch, APressThatAsksForTheCaptureGetsItWithTheContainersScreenRect)
{
    core::ptr<gui::Window> panel(new gui::Container("panel", math::Rect(100, 50, 400, 300)));
    root.AddChild(panel);
    core::ptr<Probe> slider = Child(*panel, "slider", math::Rect(10, 10, 60, 40));
    slider->ask_capture = true;
    // Computes the screen rects the capture request reports. The rect given is that of the panel
    // holding the slider, (100,50,400,...), not the slider's own.
    root.UpdateScreenRect(math::Vector2(0, 0));

    Move(115, 65);
    EXPECT_FALSE(services.capture);
    root.HandleEvent(Event(Event::MouseDown, 0, math::Vector2(115, 65)));
    EXPECT_EQ(services.capture, slider);
    EXPECT_EQ(services.capture_rect.left, 100.0f);
    EXPECT_EQ(services.capture_rect.top, 50.0f);
    EXPECT_EQ(services.capture_rect.right, 400.0f);
}

TEST_F(ContainerDispatch, TheTooltipOfTheDeepestWindowShowsAndGoesWithThePointer)
{
    core::ptr<gui::Window> panel(new gui::Container("panel", math::Rect(100, 100, 400, 400)));
    core::ptr<gui::Window> panel_tip(new gui::Container("panel_tip", math::Rect()));
    panel->tooltip = panel_tip;
    root.AddChild(panel);
    core::ptr<Probe> plain = Child(*panel, "plain", math::Rect(0, 0, 50, 50));
    core::ptr<Probe> tipped = Child(*panel, "tipped", math::Rect(100, 0, 150, 50));
    core::ptr<gui::Window> tip(new gui::Container("tip", math::Rect(0, 0, 30, 10)));
    tipped->tooltip = tip;

    Move(300, 300);  // over the panel's empty area: the panel's own tooltip
    EXPECT_EQ(services.overlay, panel_tip);
    EXPECT_EQ(services.overlay_point, math::Vector2(300, 300));
    Move(210, 110);  // over tipped
    EXPECT_EQ(services.overlay, tip);
    // Each container on the pointer's path stores the deepest tooltip in its own tooltip field, so
    // the root's field now points at tip.
    EXPECT_EQ(root.tooltip, tip);
    Move(120, 120);  // over plain, which has none
    EXPECT_FALSE(services.overlay);
    Move(300, 300);  // back to the empty area: the panel's slot was overwritten
    EXPECT_FALSE(services.overlay);
    EXPECT_FALSE(panel->tooltip);

    // A disabled child shows its disabled tooltip and still gets events.
    core::ptr<gui::Window> off_tip(new gui::Container("off_tip", math::Rect()));
    plain->enabled = false;
    plain->disabled_tooltip = off_tip;
    // (120,120) is (20,20) in the panel's frame, inside plain. plain is hit even though it is
    // disabled, because it has a disabled tooltip.
    Move(120, 120);
    EXPECT_EQ(services.overlay, off_tip);
    EXPECT_EQ(Journal().back(), "plain:MouseMove pos=20,20 pos2=120,120 code=-1");
}

TEST_F(ContainerDispatch, LeavingTheContainerClearsHoverAndOverlay)
{
    core::ptr<Probe> a = Child(root, "a", math::Rect(0, 0, 100, 100));
    a->tooltip = core::ptr<gui::Window>(new gui::Container("tip", math::Rect()));
    Move(50, 50);
    ASSERT_TRUE(services.overlay);
    // A leave at the root passes down to the hovered child, whose leave handler runs last, and it
    // drops the overlay and the root's hover and tooltip.
    root.HandleEvent(Event(Event::MouseLeave));
    EXPECT_FALSE(services.overlay);
    EXPECT_FALSE(root.hovered);
    EXPECT_FALSE(root.tooltip);
    EXPECT_EQ(Journal().back(), "eval:leave a");
}

TEST_F(ContainerDispatch, HiddenContainersAreNotHitAndDisabledOnesDoNotUpdate)
{
    core::ptr<gui::Window> panel(new gui::Container("panel", math::Rect(0, 0, 100, 100)));
    root.AddChild(panel);
    panel->SetHandlerCode("on_update", "panel update");
    panel->visible = false;
    Move(50, 50);
    EXPECT_FALSE(root.hovered);

    panel->visible = true;
    panel->enabled = false;
    Move(50, 50);
    EXPECT_FALSE(root.hovered);  // disabled without a disabled tooltip
    // Update skips a disabled child, so its on_update code does not run until the child is enabled
    // again.
    root.Update();
    EXPECT_TRUE(Journal().empty());
    panel->enabled = true;
    root.Update();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"eval:panel update"}));
}

TEST_F(ContainerDispatch, AHandlerThatReleasesItsOwnWindowWhileItRunsIsSafe)
{
    core::ptr<gui::Window> panel(new gui::Container("panel", math::Rect(0, 0, 400, 400)));
    root.AddChild(panel);
    core::ptr<Probe> button = Child(*panel, "button", math::Rect(0, 0, 100, 100));
    button->SetHandlerCode("on_update", "load screen");
    // The handlers load another screen: the root's children go, with the
    // panel and the button whose code is running.
    scripts.engine.hooks["enter button"] = [&] { root.ClearChildren(); };
    scripts.engine.hooks["load screen"] = [&] {
        services.loading = true;
        root.ClearChildren();
        root.AddChild(core::ptr<gui::Window>(new gui::Container("next", math::Rect())));
    };
    // Kept only to compare identity; once the test's own owners are released, only the tree and
    // hovered hold the panel and the button.
    gui::Window* raw = panel.get();
    button.reset();
    panel.reset();

    Move(50, 50);  // enter runs, the tree goes, the move still arrives
    EXPECT_EQ(Journal().back(), "button:MouseMove pos=50,50 pos2=50,50 code=-1");
    EXPECT_TRUE(root.children.IsEmpty());
    ASSERT_TRUE(root.hovered);  // the pointer path stays alive through hovered
    // hovered holds the panel, the root's direct child, and through it the button, while the tree
    // itself is empty.
    EXPECT_EQ(root.hovered.get(), raw);

    // A later move leaves the old windows even though they left the tree.
    Move(700, 500);
    // The leave passes from the root through the detached panel to the button, whose leave handler
    // runs.
    EXPECT_EQ(Journal().back(), "eval:leave button");
    EXPECT_FALSE(root.hovered);

    // The same during an update pass.
    core::ptr<gui::Window> again(new gui::Container("again", math::Rect()));
    root.AddChild(again);
    again->SetHandlerCode("on_update", "load screen");
    again.reset();
    // The update pass outlives the handler that empties the root and adds "next", which is found
    // afterwards.
    root.Update();
    EXPECT_TRUE(root.FindChild("next"));
}

} // namespace
