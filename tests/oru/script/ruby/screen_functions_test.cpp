/*
 * Drives the script functions that manage screens and windows on the real RootWindow with the
 * shared Ruby engine: gui_load and its variants, the push and pop pairs, flag and handler changes
 * by path, the RootWindow class methods, and the lifetime of windows that Ruby objects keep. The
 * test installs a mouse whose fields it sets and a keyboard that reports nothing. This lets Click
 * press and release the left button across two root updates. Gui files are written to a scratch
 * folder per test, and window release is watched through log lines and the collected-window queue.
 */
#include "oru/script/ruby/screen_functions.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ruby.h>

#include "oru/gui/clickable_window.h"
#include "oru/gui/container.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window_factory.h"
#include "oru/input/i_keyboard.h"
#include "oru/input/i_mouse.h"
#include "oru/input/keyboard.h"
#include "oru/input/mouse.h"
#include "oru/script/ruby/window_classes.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using ruby_test::Engine;
using ruby_test::EvalText;

// Reports whatever position and left-button state the test last wrote; Update does nothing, so
// each root update sees exactly those fields.
class HeldMouse : public input::IMouse
{
public:
    void Update() override {}
    int GetX() override { return x; }
    int GetY() override { return y; }
    math::Vector2 GetPosition() override { return math::Vector2(float(x), float(y)); }
    // Only button 0 can be down, and only while left is set.
    bool IsButtonDown(int button) override { return button == 0 && left; }
    void SetPosition(int to_x, int to_y) override
    {
        x = to_x;
        y = to_y;
    }
    int x = 0;
    int y = 0;
    bool left = false;
};

// Reports no keys and no typed text, so root updates get no keyboard input.
class QuietKeyboard : public input::IKeyboard
{
public:
    void Update() override {}
    bool IsKeyDown(int) override { return false; }
    std::string GetTypedChars() override { return std::string(); }
};

// The real root window with the real engine; gui files in a scratch folder.
class ScreenFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine();
        gui::Window::InitRuby();
        // The input facades are rebuilt before this test's devices are set into them.
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        mouse_ = new HeldMouse;
        core::Singleton<input::Mouse>::Instance()->SetImplementation(mouse_);
        core::Singleton<input::Keyboard>::Instance()->SetImplementation(new QuietKeyboard);
        // Registering the window types lets gui files create container and clickable elements.
        gui::Container::Register();
        gui::ClickableWindow::Register();
        // The XML cache starts empty before this test's gui files are written.
        core::Singleton<core::XmlCache>::Destroy();
        root_ = core::Singleton<gui::RootWindow>::Instance();
        // menu holds inner, so paths such as menu/inner resolve, and its on_load handler logs a
        // line the tests look for.
        Put("menu.gui", "<gui><container id='menu'><container id='inner'/></container>"
                        "<handlers><handler name='on_load' code=\"log('menu on_load')\"/></handlers></gui>");
        Put("over.gui", "<gui><container id='over'/></gui>");
        Put("game.gui", "<gui><container id='game'/></gui>");
    }
    void TearDown() override
    {
        // Globals that may hold windows are cleared and collected before the root goes, and
        // windows the collector queued are released after the root is destroyed.
        Engine()->Eval("$kept = nil; $a = nil; GC.start");
        core::Singleton<gui::RootWindow>::Destroy();
        script::ReleaseCollectedWindows();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
    }

    static void Put(const std::string& name, const std::string& text) { test_support::ScratchFolder::Put(name, text); }

    // The ids of the root's children, front first.
    std::vector<std::string> Screen() const
    {
        std::vector<std::string> ids;
        for (const core::ptr<gui::Window>& window : root_->children.GetWindows())
            ids.push_back(window->id);
        return ids;
    }

    // A left click at the point over two frames.
    void Click(int x, int y)
    {
        mouse_->x = x;
        mouse_->y = y;
        mouse_->left = true;
        root_->Update();
        mouse_->left = false;
        root_->Update();
    }

    test_support::ScratchFolder folder_;
    HeldMouse* mouse_ = nullptr;  // owned by the mouse facade
    gui::RootWindow* root_ = nullptr;
};

using Ids = std::vector<std::string>;

TEST_F(ScreenFunctions, ScreensAreLoadedAddedClearedAndStacked)
{
    test_support::LogCapture log;
    // gui_load replaces the screen and runs the file's on_load handler.
    Engine()->Eval("gui_load('menu.gui')");
    EXPECT_EQ(Screen(), Ids{"menu"});
    EXPECT_TRUE(log.Contains("menu on_load"));
    // gui_load_nc adds on top without clearing, so the new screen comes first.
    Engine()->Eval("gui_load_nc('over.gui')");
    EXPECT_EQ(Screen(), (Ids{"over", "menu"}));

    // By names: the files are read again on the pop.
    Engine()->Eval("gui_push; gui_load('game.gui')");
    EXPECT_EQ(Screen(), Ids{"game"});
    Engine()->Eval("gui_pop");
    EXPECT_EQ(Screen(), (Ids{"over", "menu"}));

    // Live windows: the same objects come back.
    const core::ptr<gui::Window> menu = root_->FindChild("menu");
    // gui_push2 and gui_pop2 keep the windows themselves, so the same menu object returns rather
    // than one read again from the file.
    Engine()->Eval("gui_push2; gui_load('game.gui')");
    EXPECT_EQ(Screen(), Ids{"game"});
    Engine()->Eval("gui_pop2");
    EXPECT_EQ(root_->FindChild("menu").get(), menu.get());

    Engine()->Eval("gui_clear");
    EXPECT_EQ(Screen(), Ids{});
    // Pops with nothing saved change nothing.
    Engine()->Eval("gui_load('game.gui'); gui_pop; gui_pop2");
    EXPECT_EQ(Screen(), Ids{"game"});
}

TEST_F(ScreenFunctions, AHandlerReplacesTheScreenItsOwnButtonIsOn)
{
    Put("button.gui", "<gui><clickable id='go' x='0' y='0' w='100' h='100'><handlers>"
                      "<handler name='on_click' code=\"gui_load('game.gui'); $after_load = 1\"/>"
                      "</handlers></clickable></gui>");
    // $after_load starts at 0, so reading 1 proves the statement after gui_load ran.
    Engine()->Eval("$after_load = 0; gui_load('button.gui')");
    Click(50, 50);
    // The handler ran to its end on a button that left the screen.
    EXPECT_EQ(Screen(), Ids{"game"});
    EXPECT_EQ(Engine()->Eval("$after_load")->ToInt(), 1);
}

TEST_F(ScreenFunctions, WindowFlagsAndHandlersChangeByPath)
{
    Engine()->Eval("gui_load('menu.gui')");
    const core::ptr<gui::Window> inner = root_->FindChild("menu/inner");
    ASSERT_TRUE(inner);
    const struct {
        const char* call;
        bool visible;
        bool enabled;
    } cases[] = {
        {"window_hide('menu/inner')", false, true},   {"window_disable('menu/inner')", false, false},
        {"window_show('menu/inner')", true, false},   {"window_enable('menu/inner')", true, true},
        {"window_hide('menu/missing')", true, true},  {"window_disable('nothing/at/all')", true, true},
    };
    // Cases run in order on the same window, each starting from the flags the last one left. The
    // paths that match nothing leave inner as the enable before them did, visible and enabled, and
    // every call answers nil.
    for (const auto& c : cases) {
        EXPECT_EQ(EvalText(std::string(c.call) + ".inspect"), "nil") << c.call;
        EXPECT_EQ(inner->visible, c.visible) << c.call;
        EXPECT_EQ(inner->enabled, c.enabled) << c.call;
    }
    // The children's own flags are not touched.
    Engine()->Eval("window_hide('menu')");
    EXPECT_TRUE(inner->visible);

    // Setting code on a missing path is ignored, so $pinged stays 3.
    Engine()->Eval("window_set_handler_code('menu/inner', 'on_ping', '$pinged = 3'); "
                   "window_set_handler_code('menu/missing', 'on_ping', '$pinged = 4')");
    inner->CallHandler("on_ping");
    EXPECT_EQ(Engine()->Eval("$pinged")->ToInt(), 3);
    // Code replaced while it runs finishes as it was.
    Engine()->Eval("window_set_handler_code('menu/inner', 'on_ping', "
                   "\"window_set_handler_code('menu/inner', 'on_ping', '$pinged = 6'); $pinged = 5\")");
    // This run replaces its own code and still sets 5; the next run executes the replacement and
    // sets 6.
    inner->CallHandler("on_ping");
    EXPECT_EQ(Engine()->Eval("$pinged")->ToInt(), 5);
    inner->CallHandler("on_ping");
    EXPECT_EQ(Engine()->Eval("$pinged")->ToInt(), 6);
}

TEST_F(ScreenFunctions, RootWindowFindsFocusesAndSwitchesStates)
{
    Put("states.gui", "<gui><container id='panel'><states><state name='big' x='0' y='0' w='400' h='300'/></states>"
                      "<container id='leaf'><states><state name='big' x='1' y='1' w='2' h='2'/></states></container>"
                      "</container></gui>");
    Engine()->Eval("gui_load('states.gui')");
    test_support::LogCapture log;
    // A found child logs one line with its id after two spaces; a missing one logs nothing and
    // answers nil.
    EXPECT_EQ(EvalText("RootWindow.get_child('panel/leaf').id"), "leaf");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"rb_root_window_get_child  #leaf"});
    // The child comes back as a Window object, not a RootWindow.
    EXPECT_EQ(EvalText("RootWindow.get_child('panel/leaf').class.to_s"), "Window");
    log.Clear();
    EXPECT_EQ(EvalText("RootWindow.get_child('panel/none').inspect"), "nil");
    EXPECT_TRUE(log.Lines().empty());

    const core::ptr<gui::Window> leaf = root_->FindChild("panel/leaf");
    Engine()->Eval("RootWindow.set_focus('panel/leaf')");
    EXPECT_TRUE(root_->HasFocus(leaf.get()));
    // A path that finds nothing leaves focus where it was.
    Engine()->Eval("RootWindow.set_focus('panel/none')");
    EXPECT_TRUE(root_->HasFocus(leaf.get()));

    // The root passes the state on to every window of the tree.
    Engine()->Eval("RootWindow.set_state('big', 0)");
    EXPECT_EQ(leaf->current_state.name, "big");
    EXPECT_EQ(root_->FindChild("panel")->current_state.name, "big");
    // Without a time, the switch back to default starts a transition instead of landing at once.
    Engine()->Eval("RootWindow.set_state('default')");
    EXPECT_TRUE(leaf->transition_running);

    log.Clear();
    // A wrong argument count is logged with the EngineRuby prefix rather than raised into the C++
    // caller.
    Engine()->Eval("RootWindow.set_state");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"EngineRuby: wrong number of arguments (given 0, expected 1..2)"});
}

TEST_F(ScreenFunctions, AKeptWindowOutlivesItsScreenUntilItsObjectIsCollected)
{
    Engine()->Eval("gui_load('menu.gui'); $kept = RootWindow.get_child('menu/inner')");
    test_support::LogCapture log;
    // Replacing the screen deletes menu, but inner lives on while $kept holds its object.
    Engine()->Eval("gui_load('game.gui')");
    EXPECT_TRUE(log.Contains("DELETE Window #menu"));
    EXPECT_FALSE(log.Contains("DELETE Window #inner"));
    EXPECT_EQ(EvalText("$kept.id"), "inner");
    EXPECT_EQ(EvalText("$kept.visible?.inspect"), "true");
    EXPECT_EQ(EvalText("$kept.get('anything').inspect"), "\"\"");

    Engine()->Eval("$kept = nil");
    // Collection repeats up to ten times, stopping once the object is queued or its free is
    // logged.
    for (int round = 0; round < 10 && script::CollectedWindowCount() == 0 && !log.Contains("Window rb_free #inner");
         ++round)
        Engine()->Eval("GC.start");
    // The free line must come directly before the delete line: the window goes when its object is
    // freed.
    const auto freed = std::find(log.Lines().begin(), log.Lines().end(), "Window rb_free #inner");
    ASSERT_NE(freed, log.Lines().end());
    ASSERT_NE(freed + 1, log.Lines().end());
    EXPECT_EQ(*(freed + 1), "DELETE Window #inner");
}

TEST_F(ScreenFunctions, HandlerCodeLoadedFromAMethodRunsAtTopLevel)
{
    Put("scoped.gui", "<gui><container id='scoped'/><handlers><handler name='on_load' code=\""
                      "$handler_self = self.inspect; $handler_saw = defined?(secret).inspect; "
                      "def from_handler; end; HANDLER_CONSTANT = 1\"/></handlers></gui>");
    // The handler's code is loaded from inside Loader#go. Even so, it sees self as main and no
    // local secret, and it defines its method and constant on Object.
    Engine()->Eval("class Loader; def go; secret = 1; gui_load('scoped.gui'); end; end; Loader.new.go");
    EXPECT_EQ(EvalText("$handler_self"), "main");
    EXPECT_EQ(EvalText("$handler_saw"), "nil");
    EXPECT_EQ(EvalText("Object.private_method_defined?(:from_handler).inspect"), "true");
    EXPECT_EQ(EvalText("Loader.instance_methods(false).include?(:from_handler).inspect"), "false");
    EXPECT_EQ(EvalText("Object.const_defined?(:HANDLER_CONSTANT, false).inspect"), "true");
    EXPECT_EQ(EvalText("Loader.const_defined?(:HANDLER_CONSTANT, false).inspect"), "false");
}

TEST_F(ScreenFunctions, AnEvaluationSuspendedForGoodLeavesNoScriptDepthBehind)
{
    Put("yield.rb", "Fiber.yield\n");
    // The fiber stops inside a required file and is never resumed; the depth of nested evaluations
    // must still fall back to zero.
    Engine()->Eval("$fiber = Fiber.new { require 'yield.rb'; :never }; $fiber.resume");
    EXPECT_EQ(script::ScriptDepth(), 0);
    Engine()->Eval("$fiber = nil");

    // Windows the scripts drop are let go again.
    Engine()->Eval("gui_load('menu.gui'); $kept = RootWindow.get_child('menu/inner')");
    // Dropping the object after a screen change must still lead to its free, so collection isn't
    // held back by a leftover depth.
    Engine()->Eval("gui_load('game.gui'); $kept = nil");
    test_support::LogCapture log;
    for (int round = 0; round < 10 && !log.Contains("Window rb_free #inner"); ++round)
        Engine()->Eval("GC.start");
    EXPECT_TRUE(log.Contains("Window rb_free #inner"));
}

TEST_F(ScreenFunctions, ObjectsCollectedOutsideAnEvaluationAreReleasedByTheNextFrame)
{
    Engine()->Eval("gui_load('menu.gui')");
    Engine()->Eval("$a = (1..5).map { RootWindow.get_child('menu') }");
    Engine()->Eval("$a = nil");
    // Objects the collector frees while no script runs wait in the queue.
    test_support::LogCapture log;
    // Protect runs the collection outside any evaluation, so freed objects are only queued and
    // nothing is logged yet.
    script::ruby::Protect([] { rb_gc_start(); });
    const size_t waiting = script::CollectedWindowCount();
    EXPECT_GT(waiting, 0u);
    EXPECT_FALSE(log.ContainsText("Window rb_free"));
    // One root update drains the queue, logging one free line per queued object; menu stays on
    // screen, so it isn't deleted.
    root_->Update();
    EXPECT_EQ(script::CollectedWindowCount(), 0u);
    EXPECT_EQ(static_cast<size_t>(std::count(log.Lines().begin(), log.Lines().end(), "Window rb_free #menu")),
              waiting);
    EXPECT_FALSE(log.Contains("DELETE Window #menu"));
}

} // namespace
