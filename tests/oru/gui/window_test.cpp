/*
 * Tests for gui::Window built from XML, using the fixture's BuildTree to build a whole tree and
 * Xml to parse a single element for a Window constructor. They cover duplicate ids, rectangle and
 * common attributes, path lookup, gui files with their recursion limits, creation animations,
 * update handlers that change the child list, and the order of destruction logs. ScriptEngineScope
 * provides an engine that logs every evaluated string and runs any hook registered under the
 * handler's code. ScratchFolder holds the files that LoadFromFile and filename attributes read,
 * and LogCapture collects the log lines to check.
 */
#include <gtest/gtest.h>

#include "oru/gui/container.h"
#include "oru/gui/window.h"
#include "oru/render/affine_animation.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using gui_test::BuildTree;
using gui_test::Xml;

TEST(Window, GuiXmlBecomesATreeWithUniqueIds)
{
    // The two children that both ask for id ok keep distinct ids, because the second is renamed
    // ok_1. The handlers element, the unknown tag and the wrongly cased Container create no
    // window, which is why the root ends up with exactly one child.
    core::ptr<gui::Window> root = BuildTree(R"(<container id="screen" x="0" y="0" w="800" h="600">
        <container id="panel" x="100" y="50" w="200" h="100">
          <container id="ok" x="10" y="10" w="50" h="20"/>
          <container id="ok" x="70" y="10" w="50" h="20"/>
        </container>
        <handlers/>
        <unknown id="u"/>
        <Container id="wrong_case"/>
      </container>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->id, "screen");
    EXPECT_EQ(root->children.GetWindows().size(), 1u);
    core::ptr<gui::Window> first = root->FindChild("panel/ok");
    core::ptr<gui::Window> second = root->FindChild("panel/ok_1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->rect.left, 10.0f);
    EXPECT_EQ(second->rect.left, 70.0f);
    // The later element lies in front.
    EXPECT_EQ(root->FindChild("panel")->children.GetWindows().front(), second);

    // UpdateScreenRect adds each parent's offset. ok_1 has left 70 inside panel at 100, giving
    // 170; its bottom is y 10 plus h 20, which is 30, plus panel's top of 50, giving 80.
    root->UpdateScreenRect(math::Vector2(0, 0));
    EXPECT_EQ(second->GetScreenRect().left, 170.0f);
    EXPECT_EQ(second->GetScreenRect().bottom, 80.0f);
}

TEST(Window, RectangleAttributesFollowTheirOrder)
{
    // Attributes are applied in the order they appear, so a later one overwrites an earlier one. x
    // then left gives left 30, and width after w sets the right edge from the left, so 10 plus 7
    // gives 17. A negative w leaves right (30) below left (50).
    struct Case {
        const char* attributes;
        math::Rect rect;
    };
    const Case cases[] = {
        {"", math::Rect(0, 0, 0, 0)},
        {R"(x="10" y="20")", math::Rect(10, 20, 10, 20)},
        {R"(x="10" w="5" width="7")", math::Rect(10, 0, 17, 0)},
        {R"(x="10" left="30")", math::Rect(30, 0, 30, 0)},
        {R"(left="1" top="2" right="3" bottom="4")", math::Rect(1, 2, 3, 4)},
        {R"(x="50" w="-20")", math::Rect(50, 0, 30, 0)},  // edges are not reordered
    };
    for (const Case& c : cases) {
        // Each case wraps its attributes in a bare w element, and the attribute text is streamed
        // into every failure message to name the case.
        Xml xml(std::string("<w ") + c.attributes + "/>");
        gui::Window w(xml.Root());
        EXPECT_EQ(w.rect.left, c.rect.left) << c.attributes;
        EXPECT_EQ(w.rect.top, c.rect.top) << c.attributes;
        EXPECT_EQ(w.rect.right, c.rect.right) << c.attributes;
        EXPECT_EQ(w.rect.bottom, c.rect.bottom) << c.attributes;
    }
}

TEST(Window, CommonAttributesAndDefaults)
{
    Xml defaults("<w/>");
    gui::Window d(defaults.Root());
    EXPECT_TRUE(d.visible);
    EXPECT_FALSE(d.enabled);
    EXPECT_FALSE(d.clip);
    EXPECT_EQ(d.tabstop, -1);
    EXPECT_EQ(d.lod, 0u);
    EXPECT_EQ(d.max_lod, 10u);
    EXPECT_EQ(d.state_switch_time, 1000u);

    // The word no reads as false for visible. clip="1" is read only by Container, so the plain
    // Window s keeps clip false.
    Xml set(R"(<w id="a" visible="no" lod="3" max_lod="5" tabstop="4" state_switch_time="0" clip="1"/>)");
    gui::Window s(set.Root());
    EXPECT_EQ(s.id, "a");
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.lod, 3u);
    EXPECT_EQ(s.max_lod, 5u);
    EXPECT_EQ(s.tabstop, 4);
    EXPECT_EQ(s.state_switch_time, 0u);
    EXPECT_FALSE(s.clip);  // only containers read "clip"

    // A Container defaults to enabled, unlike a plain Window, and reads clip="no" as false.
    Xml container(R"(<container clip="no"/>)");
    gui::Container c(container.Root());
    EXPECT_TRUE(c.enabled);
    EXPECT_FALSE(c.clip);
}

TEST(Window, InitRunsDuringConstructionWithTheElementsOwnHandlers)
{
    gui_test::ScriptEngineScope scripts;
    // on_init runs while BuildTree constructs the element that carries it, so the log holds
    // exactly one init(). The child has no handlers of its own and adds nothing.
    core::ptr<gui::Window> root = BuildTree(R"xml(<container id="c">
        <handlers><handler name="on_init">init()</handler></handlers>
        <container id="child"/>
      </container>)xml");
    EXPECT_EQ(scripts.engine.log, (std::vector<std::string>{"eval:init()"}));
}

TEST(Window, PathsNameOneChildPerSegmentAndTheTooltipWindows)
{
    core::ptr<gui::Window> root = BuildTree(R"(<container id="screen">
        <container id="a">
          <tooltip id="a_tip"><container id="label"/></tooltip>
        </container>
        <container/>
        <tooltip id="own_tip"/>
      </container>)");
    ASSERT_TRUE(root);
    struct Case {
        const char* path;
        const char* found;  // null for none
    };
    // Each segment names one direct child, and a trailing slash is ignored. The segment tooltip
    // enters a window's tooltip element and can continue into it, and disabled_tooltip finds
    // nothing in this tree. An unknown segment ends the search even when a later segment would
    // match, and the empty path finds a window whose id is empty.
    const Case cases[] = {
        {"a", "a"},
        {"a/", "a"},
        {"a/tooltip", "a_tip"},
        {"a/tooltip/label", "label"},
        {"tooltip", "own_tip"},
        {"a/disabled_tooltip", nullptr},
        {"disabled_tooltip", nullptr},
        {"b", nullptr},
        {"b/a", nullptr},
        {"", ""},
    };
    for (const Case& c : cases) {
        core::ptr<gui::Window> found = root->FindChild(c.path);
        if (c.found == nullptr) {
            EXPECT_FALSE(found) << c.path;
        } else {
            ASSERT_TRUE(found) << c.path;
            EXPECT_EQ(found->id, c.found) << c.path;
        }
    }
}

TEST(Window, GuiFilesLoadTheirWindowsAndTheirBareHandlers)
{
    gui_test::ScriptEngineScope scripts;
    test_support::ScratchFolder folder;
    // The gui root's own filename attribute is not followed. A handler placed directly under gui,
    // not wrapped in a handlers element, is registered, so on_load evaluates loaded().
    folder.Put("panel.xml", R"xml(<gui filename="ignored.xml">
        <container id="inside"/>
        <handler name="on_load">loaded()</handler>
      </gui>)xml");
    folder.Put("wrapped.xml", R"xml(<gui><handlers><handler name="on_load">never()</handler></handlers></gui>)xml");
    folder.Put("broken.xml", "<gui><container></gui>");
    folder.Put("other.xml", "<screen><container id=\"x\"/></screen>");

    // A filename attribute loads the file's windows in place of the element's inline children, so
    // inside appears and skipped does not.
    core::ptr<gui::Window> panel = BuildTree(R"(<container id="p" filename="panel.xml"><container id="skipped"/></container>)");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->FindChild("inside"));
    EXPECT_FALSE(panel->FindChild("skipped"));
    EXPECT_EQ(scripts.engine.log, (std::vector<std::string>{"eval:loaded()"}));

    gui::Window w("w", math::Rect());
    // Handlers wrapped in a handlers element under gui are not taken, and a file whose root is not
    // gui adds no children.
    w.LoadFromFile("wrapped.xml");
    EXPECT_TRUE(w.handlers.empty());
    w.LoadFromFile("other.xml");
    EXPECT_TRUE(w.children.IsEmpty());

    test_support::LogCapture log;
    // The parse failure logs a LOAD line and then an error that starts with the file name and
    // continues with the parser's message. The missing file logs only its LOAD line, and neither
    // file adds children.
    w.LoadFromFile("broken.xml");
    w.LoadFromFile("missing.xml");
    ASSERT_EQ(log.Lines().size(), 3u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Lines()[0], "LOAD: broken.xml");
    // Named by the file, as every other line is.
    EXPECT_EQ(log.Lines()[1].rfind("Error loading gui: broken.xml : ", 0), 0u) << log.Lines()[1];
    EXPECT_GT(log.Lines()[1].size(), std::string("Error loading gui: broken.xml : ").size());
    EXPECT_EQ(log.Lines()[2], "LOAD: missing.xml");
    EXPECT_TRUE(w.children.IsEmpty());
}

TEST(Window, GuiFilesThatNameThemselvesAreRefusedAndTheRestLoads)
{
    gui_test::ScriptEngineScope scripts;
    gui::RegisterWidgets();
    test_support::ScratchFolder folder;
    // self.xml names itself, while ping.xml and pong.xml name each other, which makes a cycle two
    // files long.
    folder.Put("self.xml", R"(<gui><container id="a" filename="self.xml"/><container id="b"/></gui>)");
    folder.Put("ping.xml", R"(<gui><container id="to_pong" filename="pong.xml"/></gui>)");
    folder.Put("pong.xml", R"(<gui><container id="to_ping" filename="ping.xml"/></gui>)");
    // A chain of distinct files, each naming the next, longer than the limit.
    const int files = gui::Window::kMaxGuiFileDepth + 10;
    // Each chainN.xml holds one container c whose filename is the next file, so following chain0
    // would nest one c per file.
    for (int i = 0; i < files; ++i)
        folder.Put("chain" + std::to_string(i) + ".xml",
                   R"(<gui><container id="c" filename="chain)" + std::to_string(i + 1) + R"(.xml"/></gui>)");

    {
        test_support::LogCapture log;
        gui::Window w("w", math::Rect());
        // The reference back to self.xml is refused with a logged error, but the rest of the file
        // still loads, including the element that made the reference.
        w.LoadFromFile("self.xml");
        EXPECT_TRUE(w.FindChild("a"));
        EXPECT_TRUE(w.FindChild("b"));
        EXPECT_TRUE(log.Contains("Error loading gui: self.xml : names itself"));
    }
    {
        test_support::LogCapture log;
        gui::Window w("w", math::Rect());
        // ping loads pong, and pong's reference back to ping is the one refused, so the error
        // names ping.xml and to_pong/to_ping still exists.
        w.LoadFromFile("ping.xml");
        EXPECT_TRUE(w.FindChild("to_pong/to_ping"));
        EXPECT_TRUE(log.Contains("Error loading gui: ping.xml : names itself"));
    }
    {
        test_support::LogCapture log;
        gui::Window w("w", math::Rect());
        w.LoadFromFile("chain0.xml");
        // A path of kMaxGuiFileDepth segments of c exists, one c per loaded file starting from
        // chain0, and one segment more does not. The log message states the limit as 16.
        std::string path = "c";
        for (int i = 1; i < gui::Window::kMaxGuiFileDepth; ++i)
            path += "/c";
        EXPECT_TRUE(w.FindChild(path));
        EXPECT_FALSE(w.FindChild(path + "/c"));
        EXPECT_TRUE(log.ContainsText("nested deeper than 16 files"));
    }
}

TEST(Window, TheCreationAnimationComesInlineOrFromItsFile)
{
    test_support::ScratchFolder folder;
    folder.Put("pop.xml", R"(<animation delay="40"><key tm="0"/><key tm="100"/></animation>)");
    struct Case {
        const char* element;
        bool made;
        uint32_t delay;
    };
    // An inline animation keeps its own delay of 7. With a filename, the file's delay of 40
    // replaces the element's delay of 7. A missing file, or no element at all, leaves
    // create_animation empty.
    const Case cases[] = {
        {R"(<w><on_create_animation delay="7"><key tm="0"/></on_create_animation></w>)", true, 7},
        {R"(<w><on_create_animation filename="pop.xml" delay="7"/></w>)", true, 40},
        {R"(<w><on_create_animation filename="missing.xml"/></w>)", false, 0},
        {R"(<w/>)", false, 0},
    };
    for (const Case& c : cases) {
        Xml xml(c.element);
        gui::Window w(xml.Root());
        ASSERT_EQ(bool(w.create_animation), c.made) << c.element;
        if (c.made) {
            EXPECT_EQ(w.create_animation->GetDelay(), c.delay) << c.element;
        }
    }
}

TEST(Window, AnUpdateHandlerMayAddSiblingsAndRemoveItself)
{
    gui_test::ScriptEngineScope scripts;
    gui::Window parent("parent", math::Rect());
    // After busy is handed to the parent, the local handle is reset, so the test no longer holds
    // busy itself when its handler removes it.
    core::ptr<gui::Window> busy(new gui::Window("busy", math::Rect()));
    busy->SetHandlerCode("on_update", "grow");
    parent.AddChild(busy);
    busy.reset();
    scripts.engine.hooks["grow"] = [&] {
        parent.AddChild(core::ptr<gui::Window>(new gui::Window("new", math::Rect())));
        parent.children.Remove("busy");
    };
    // The grow hook changes the list that Update is walking: it adds new and removes busy, whose
    // on_update call is still running.
    parent.Update();
    EXPECT_TRUE(parent.FindChild("new"));
    EXPECT_FALSE(parent.FindChild("busy"));
}

TEST(Window, DestructionLogsTheWindowBeforeItsChildren)
{
    test_support::LogCapture log;
    {
        gui::Window parent("parent", math::Rect());
        parent.AddChild(core::ptr<gui::Window>(new gui::Window("child", math::Rect())));
        // The empty pointer added as a child produces no log line of its own: the expected log has
        // exactly three lines.
        parent.AddChild(core::ptr<gui::Window>());
    }
    // The parent logs its DELETE first. Its list's Clear then reports the child with its reference
    // count, and only after that is the child destroyed.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DELETE Window #parent",
                                                     "WindowList:Clear delete child #child (1 refs)",
                                                     "DELETE Window #child"}));
}

} // namespace
