/*
 * Tests the list of children that every window keeps. AddChild renames a child whose id is taken,
 * using a counter that belongs to the list, and places the newest child at the front. The front
 * order is the order in which HitTest searches. The tests also cover removing and clearing
 * children, where clearing logs each child, then the tab-stop searches, which look into children
 * only when moving forward, and the update pass, which ends early once the root starts loading a
 * screen.
 */
#include <gtest/gtest.h>

#include "oru/gui/window.h"
#include "oru/gui/window_list.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Each window is enabled here, so the hit tests below begin from a child that can be hit.
core::ptr<gui::Window> Plain(const std::string& id, const math::Rect& rect = math::Rect(), int tabstop = -1)
{
    core::ptr<gui::Window> window(new gui::Window(id, rect));
    window->tabstop = tabstop;
    window->enabled = true;
    return window;
}

// The ids come in GetWindows order, which puts the most recently added child first.
std::vector<std::string> Ids(const gui::WindowList& list)
{
    std::vector<std::string> ids;
    for (const core::ptr<gui::Window>& window : list.GetWindows())
        ids.push_back(window->id);
    return ids;
}

TEST(WindowList, TakenNamesGetSuffixesFromOneSharedCounter)
{
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> named;  // in the order added
    };
    // Worked through: with b, c, b, c the counter is used only on clashes, so the second b gets _1
    // and the second c gets _2. In the third case the third "a" first becomes "a_1", which was
    // added as an id of its own, so the next counter value is added on top, giving "a_1_2". Empty
    // ids get suffixes too.
    const Case cases[] = {
        {{"button", "button", "button"}, {"button", "button_1", "button_2"}},
        {{"b", "c", "b", "c"}, {"b", "c", "b_1", "c_2"}},
        {{"a", "a_1", "a"}, {"a", "a_1", "a_1_2"}},
        {{"", "", ""}, {"", "_1", "_2"}},
    };
    for (const Case& c : cases) {
        gui::Window owner("owner", math::Rect());
        std::vector<core::ptr<gui::Window>> added;
        for (const std::string& id : c.added) {
            added.push_back(Plain(id));
            owner.AddChild(added.back());
        }
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i]->id, c.named[i]);
            // Find looks children up by their final id and returns the same pointer that was
            // added.
            EXPECT_EQ(owner.children.Find(c.named[i]), added[i]);
        }
    }
}

TEST(WindowList, TheChildAddedLastIsInFrontAndHitFirst)
{
    gui::Window owner("owner", math::Rect());
    for (const char* id : {"a", "b", "c"})
        owner.AddChild(Plain(id, math::Rect(0, 0, 100, 100)));
    EXPECT_EQ(Ids(owner.children), (std::vector<std::string>{"c", "b", "a"}));
    // All three cover the point, and the front child, which was added last, is returned.
    EXPECT_EQ(owner.children.HitTest(math::Vector2(50, 50))->id, "c");
}

TEST(WindowList, HitTestTakesEdgesAndSkipsHiddenAndDisabledWithoutTooltip)
{
    gui::Window owner("owner", math::Rect());
    core::ptr<gui::Window> back = Plain("back", math::Rect(0, 0, 100, 100));
    core::ptr<gui::Window> front = Plain("front", math::Rect(10, 10, 50, 50));
    owner.AddChild(back);
    owner.AddChild(front);

    EXPECT_EQ(owner.children.HitTest(math::Vector2(50, 50)), front);  // right and bottom edges
    EXPECT_EQ(owner.children.HitTest(math::Vector2(10, 10)), front);
    // Just past the front child's right edge, the point falls through to the child behind it; at
    // 101 the point is outside both children.
    EXPECT_EQ(owner.children.HitTest(math::Vector2(50.5f, 50)), back);
    EXPECT_FALSE(owner.children.HitTest(math::Vector2(101, 50)));

    front->visible = false;
    EXPECT_EQ(owner.children.HitTest(math::Vector2(20, 20)), back);
    front->visible = true;
    front->enabled = false;
    EXPECT_EQ(owner.children.HitTest(math::Vector2(20, 20)), back);
    // A disabled window with a disabled tooltip can be hit again.
    front->disabled_tooltip = Plain("tip");
    EXPECT_EQ(owner.children.HitTest(math::Vector2(20, 20)), front);
}

TEST(WindowList, RemoveDropsTheIndexedChildAndIgnoresUnknownIds)
{
    gui::Window owner("owner", math::Rect());
    owner.AddChild(Plain("a"));
    owner.AddChild(Plain("b"));
    // An unknown id leaves the list unchanged.
    owner.children.Remove("zz");
    EXPECT_EQ(Ids(owner.children), (std::vector<std::string>{"b", "a"}));
    owner.children.Remove("a");
    EXPECT_EQ(Ids(owner.children), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(owner.children.Find("a"));
}

TEST(WindowList, ClearLogsEachChildWithItsHandleCountAndKeepsHeldOnesAlive)
{
    gui::Window owner("owner", math::Rect());
    core::ptr<gui::Window> kept = Plain("kept");
    owner.AddChild(Plain("alone"));
    owner.AddChild(kept);
    // The copy holds the same windows, so each one gains a reference. Clearing the copy happens
    // before the log capture starts, so its lines are not part of the expected output.
    gui::WindowList saved = owner.children;  // as a saved screen holds it
    saved.Clear();

    test_support::LogCapture log;
    owner.ClearChildren();
    // Children are logged front first. "kept" still has two references, from the test and the
    // list, so only "alone", which has one, is deleted.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WindowList:Clear delete child #kept (2 refs)",
                                                     "WindowList:Clear delete child #alone (1 refs)",
                                                     "DELETE Window #alone"}));
    EXPECT_TRUE(owner.children.IsEmpty());
    // After the clear only the test's own pointer holds "kept".
    EXPECT_EQ(kept.use_count(), 1);
    // The counter survives the clear.
    owner.AddChild(Plain("x"));
    owner.AddChild(Plain("x"));
    EXPECT_TRUE(owner.children.Find("x_1"));
}

TEST(WindowList, TabStopSearchesForwardLookInsideAndBackwardDoesNot)
{
    gui::Window flat("flat", math::Rect());
    core::ptr<gui::Window> first_one;
    // The tab stops 3, 1, 1, 2 are added in that order, so the list holds them in reverse order.
    for (int t : {3, 1, 1, 2}) {
        core::ptr<gui::Window> w = Plain("w" + std::to_string(t), math::Rect(), t);
        if (t == 1 && !first_one)
            first_one = w;
        flat.AddChild(w);
    }
    // The list is 2, 1 (second added), 1 (first added), 3: the first in list
    // order with the smallest tab stop wins.
    EXPECT_EQ(flat.FindNextTabStop(-1)->tabstop, 1);
    EXPECT_NE(flat.FindNextTabStop(-1), first_one);
    EXPECT_EQ(flat.FindPrevTabStop(3)->tabstop, 2);
    EXPECT_FALSE(flat.FindNextTabStop(3));
    EXPECT_FALSE(flat.FindPrevTabStop(1));

    gui::Window nested("nested", math::Rect());
    core::ptr<gui::Window> outer = Plain("outer", math::Rect(), 5);
    core::ptr<gui::Window> inner = Plain("inner", math::Rect(), 7);
    outer->AddChild(inner);
    nested.AddChild(outer);
    // Going forward, the search enters outer's children and finds inner's 7 after 5. Going
    // backward from 8, it returns outer's 5 and does not look inside outer for the 7.
    EXPECT_EQ(nested.FindNextTabStop(5), inner);
    EXPECT_EQ(nested.FindPrevTabStop(8), outer);

    gui::Window huge("huge", math::Rect());
    huge.AddChild(Plain("far", math::Rect(), 9999999));
    // A tab stop this large is not found by a forward search from -1.
    EXPECT_FALSE(huge.FindNextTabStop(-1));
}

// A window that counts its updates and may act while it updates.
class Counting : public gui::Window
{
public:
    explicit Counting(const std::string& id_) : gui::Window(id_, math::Rect()) {}
    // The count goes up and the hook runs before the base Update, so a hook can change the list
    // during the pass before this window's own children update.
    void Update() override
    {
        ++updates;
        if (during)
            during();
        gui::Window::Update();
    }
    int updates = 0;
    std::function<void()> during;
};

TEST(WindowList, UpdatePassSkipsHiddenChildrenAndStopsAfterALoad)
{
    // The test root provides the loading flag that the update pass checks after each child.
    gui_test::RecordingRoot root;
    gui::Window owner("owner", math::Rect());
    core::ptr<Counting> a(new Counting("a")), b(new Counting("b")), c(new Counting("c"));
    owner.AddChild(a);
    owner.AddChild(b);
    owner.AddChild(c);  // list: c, b, a
    // b is hidden, so the pass must skip it while still updating c and a on either side of it.
    b->visible = false;

    owner.Update();
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(a->updates, 1);

    // c's handler loads a screen: the pass ends right after c, and the
    // replaced list does not have to outlive the pass.
    c->during = [&] {
        root.loading = true;
        // Clearing the list while the pass is still walking it checks that the pass does not step
        // onward into the cleared list.
        owner.ClearChildren();
    };
    core::ptr<gui::Window> watch = a;
    owner.Update();
    EXPECT_EQ(c->updates, 2);
    // a was not reached a second time: the pass stopped after c once loading was set.
    EXPECT_EQ(a->updates, 1);
}

} // namespace
