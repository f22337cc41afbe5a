/*
 * Tests the Window and RootWindow Ruby classes against windows built in C++: InitRuby's logging,
 * reads and changes made through methods, the boolean setters, set_state arguments, load_childs,
 * refusal of script-made objects, and how long a window lives once a Ruby object holds it. The
 * fixture puts a Container panel holding a child and other/inner into $panel through WrapWindow.
 * Errors from scripts are checked as the single log lines the engine writes with the EngineRuby
 * prefix.
 */
#include "oru/script/ruby/window_classes.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/property.h"
#include "oru/gui/container.h"
#include "oru/gui/window.h"
#include "oru/gui/window_factory.h"
#include "oru/script/ruby/value_ruby.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using ruby_test::Engine;
using ruby_test::EvalText;

// A window with the property "caption" and the state "big".
class ScriptedWindow : public gui::Window
{
public:
    // Each instance answers get and set for caption through a Property bound to its getter and
    // setter, and has a state big of 100 by 100 besides the default.
    explicit ScriptedWindow(const std::string& name) : gui::Window(name, math::Rect(0, 0, 10, 10))
    {
        AddProperty("caption",
                    new core::Property<ScriptedWindow>(this, &ScriptedWindow::GetCaption, &ScriptedWindow::SetCaption));
        gui::WindowState big;
        big.name = "big";
        big.rect = math::Rect(0, 0, 100, 100);
        states["big"] = big;
        // set_state without a time uses this 250 as its transition time.
        state_switch_time = 250;
    }
    Value GetCaption() const { return Value(caption); }
    void SetCaption(const Value& value) { caption = value.ToString(); }
    std::string caption = "start";
};

void SetWindowGlobal(const std::string& name, const core::ptr<gui::Window>& window)
{
    // WrapWindow makes the Ruby object for the window, and SetGlobal stores it under the given
    // name.
    Engine()->SetGlobal(name, script::ValueRuby::Make(script::WrapWindow(window)));
}

// Index of the first log line equal to the text; the line count when none.
size_t LineIndex(const test_support::LogCapture& log, const std::string& line)
{
    return static_cast<size_t>(std::find(log.Lines().begin(), log.Lines().end(), line) - log.Lines().begin());
}

// A panel holding "child" and "other/inner", the panel in $panel.
class WindowClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine();
        gui::Window::InitRuby();
        panel_ = core::ptr<gui::Window>(new gui::Container("panel", math::Rect(0, 0, 800, 600)));
        child_ = core::ptr<gui::Window>(new ScriptedWindow("child"));
        panel_->AddChild(child_);
        core::ptr<gui::Window> other(new gui::Container("other", math::Rect()));
        other->AddChild(core::ptr<gui::Window>(new ScriptedWindow("inner")));
        panel_->AddChild(other);
        SetWindowGlobal("$panel", panel_);
    }
    void TearDown() override
    {
        // Objects are dropped and collected while the windows still hang on panel_, before the
        // fixture lets go of its pointers.
        Engine()->Eval("$panel = nil; $kept = nil; $a = nil; $b = nil; GC.start");
        child_ = nullptr;
        panel_ = nullptr;
    }

    core::ptr<gui::Window> panel_;
    core::ptr<gui::Window> child_;
};

TEST_F(WindowClasses, InitRubyLogsItsStepsInOrder)
{
    test_support::LogCapture log;
    // Calling InitRuby again after SetUp still logs the same four steps.
    gui::Window::InitRuby();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Window::InitRuby start", "Window::InitRuby Window class creation ok",
                                                     "Window::InitRuby RootWindow class creation ok",
                                                     "Window::InitRuby done"}));
    EXPECT_EQ(EvalText("RootWindow.superclass.to_s"), "Window");
}

TEST_F(WindowClasses, MethodsReadAndChangeTheWindow)
{
    // Paths nest through slashes, and a missing part anywhere answers nil; the ScriptedWindow
    // child reads enabled? false while the panel reads true. get answers "" for an unknown
    // property and set answers nil while ignoring one. set_handler stores code that CallHandler
    // runs later.
    const char* const cases[][2] = {
        {"$panel.id", "panel"},
        {"$panel.get_child('child').id", "child"},
        {"$panel.get_child('other/inner').id", "inner"},
        {"$panel.get_child('other/inner').class.to_s", "Window"},
        {"$panel.get_child('missing').inspect", "nil"},
        {"$panel.get_child('child/missing').inspect", "nil"},
        {"$panel.visible?.inspect", "true"},
        {"$panel.enabled?.inspect", "true"},
        {"$panel.get_child('child').enabled?.inspect", "false"},
        {"$panel.get_child('child').get('caption')", "start"},
        {"$panel.get_child('child').get('absent').inspect", "\"\""},
        {"$panel.get_child('child').set('caption', 'new').inspect", "nil"},
        {"$panel.get_child('child').get('caption')", "new"},
        {"$panel.get_child('child').set('absent', 'x').inspect", "nil"},
        {"$panel.get_child('child').set_handler('on_click', '$clicked = 1').inspect", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvalText(c[0]), c[1]) << c[0];
    EXPECT_EQ(static_cast<ScriptedWindow*>(child_.get())->caption, "new");
    child_->CallHandler("on_click");
    EXPECT_EQ(Engine()->Eval("$clicked")->ToInt(), 1);
}

TEST_F(WindowClasses, OnlyTrueSetsAFlagAndTwoObjectsShareTheirWindow)
{
    // Each get_child call makes a new Ruby object, but both reach the same window, so changes made
    // through $a show through $b.
    Engine()->Eval("$a = $panel.get_child('child'); $b = $panel.get_child('child')");
    EXPECT_EQ(EvalText("$a.equal?($b).inspect"), "false");
    // Each non-true value follows a true one, so the flags are seen going back to false: 1, nil
    // and 'yes' all clear them.
    const struct {
        const char* value;
        bool set;
    } cases[] = {{"true", true}, {"1", false}, {"true", true}, {"nil", false}, {"true", true}, {"'yes'", false}};
    for (const auto& c : cases) {
        Engine()->Eval(std::string("$a.visible = ") + c.value + "; $a.enabled = " + c.value);
        EXPECT_EQ(child_->visible, c.set) << c.value;
        EXPECT_EQ(child_->enabled, c.set) << c.value;
        EXPECT_EQ(Engine()->Eval("$b.visible?")->ToBool(), c.set) << c.value;
    }
}

TEST_F(WindowClasses, SetStateUsesTheWindowsOwnTimeOrTheOneGiven)
{
    // With no time, the window's own 250 is used, so a transition runs; a time of 0 lands in the
    // state at once.
    Engine()->Eval("$panel.get_child('child').set_state('big')");
    EXPECT_TRUE(child_->transition_running);
    EXPECT_EQ(child_->transition_time, 250u);
    Engine()->Eval("$panel.get_child('child').set_state('big', 0)");
    EXPECT_FALSE(child_->transition_running);
    EXPECT_EQ(child_->current_state.name, "big");
    // The panel passes the state on to its children; a Float is truncated.
    Engine()->Eval("$panel.set_state('default', 0.9)");
    EXPECT_EQ(child_->current_state.name, "default");

    const struct {
        const char* call;
        const char* line;
    } errors[] = {
        {"$panel.set_state", "EngineRuby: wrong number of arguments (given 0, expected 1..2)"},
        {"$panel.set_state('a', 1, 2)", "EngineRuby: wrong number of arguments (given 3, expected 1..2)"},
        {"$panel.set_state('big', nil)", "EngineRuby: no implicit conversion from nil to integer"},
        {"$panel.set_state('big', '5')", "EngineRuby: no implicit conversion of String into Integer"},
        {"$panel.set_state(5)", "EngineRuby: no implicit conversion of Integer into String"},
        {"$panel.get_child(nil)", "EngineRuby: no implicit conversion of nil into String"},
    };
    // Each wrong call yields exactly one logged line carrying Ruby's message.
    for (const auto& e : errors) {
        test_support::LogCapture log;
        Engine()->Eval(e.call);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{e.line}) << e.call;
    }
}

TEST_F(WindowClasses, LoadChildsReadsAGuiFileIntoTheWindow)
{
    test_support::ScratchFolder folder;
    gui::Container::Register();
    test_support::ScratchFolder::Put("extra.gui", "<gui><container id='added'/>"
                                                  "<handler name='on_ping' code='$pinged = 7'/></gui>");
    // The file's windows become children of other and its handler is attached to other itself, so
    // on_ping there sets 7.
    Engine()->Eval("$panel.get_child('other').load_childs('extra.gui')");
    const core::ptr<gui::Window> added = panel_->FindChild("other/added");
    ASSERT_TRUE(added);
    panel_->FindChild("other")->CallHandler("on_ping");
    EXPECT_EQ(Engine()->Eval("$pinged")->ToInt(), 7);
    // A missing file adds nothing: other keeps inner and added.
    Engine()->Eval("$panel.get_child('other').load_childs('missing.gui')");
    EXPECT_EQ(panel_->FindChild("other")->children.GetWindows().size(), 2u);
}

TEST_F(WindowClasses, ScriptsCannotMakeWindowObjects)
{
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"Window.new", "EngineRuby: allocator undefined for Window"},
        {"Window.allocate", "EngineRuby: allocator undefined for Window"},
        {"RootWindow.new", "EngineRuby: allocator undefined for RootWindow"},
        {"Class.new(Window).new", "EngineRuby: allocator undefined for #<Class:*"},
        {"Window.instance_method(:id).bind_call(Object.new)", "EngineRuby: bind argument must be an instance of Window"},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        Engine()->Eval(c.call);
        ASSERT_EQ(log.Lines().size(), 1u) << c.call;
        const std::string expected = c.line;
        // A trailing '*' marks a line compared only up to that point, for the anonymous class
        // whose printed name varies.
        if (expected.back() == '*')
            EXPECT_EQ(log.Lines()[0].substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
        else
            EXPECT_EQ(log.Lines()[0], expected);
    }
}

TEST_F(WindowClasses, ObjectsCollectedUnderStressReleaseOnlyAfterTheOutermostEvaluation)
{
    // A name of its own in the process: the collector may free objects of
    // the windows of the tests before this one (the last holders of their
    // windows) during this one, and those log under their own names.
    static int run = 0;
    const std::string id = "stressed" + std::to_string(++run);
    core::ptr<gui::Window> stressed(new ScriptedWindow(id));
    panel_->AddChild(stressed);
    test_support::LogCapture log;
    // GC.stress collects on every allocation, so objects made by get_child are freed while the
    // script still runs; the queue must be empty once Eval returns.
    Engine()->Eval("GC.stress = true; 20.times { $panel.get_child('" + id + "').id }; GC.stress = false; "
                   "GC.start; log('script end')");
    EXPECT_EQ(script::CollectedWindowCount(), 0u);
    const size_t end = LineIndex(log, "script end");
    const size_t firstFree = LineIndex(log, "Window rb_free #" + id);
    ASSERT_LT(end, log.Lines().size());
    EXPECT_LT(firstFree, log.Lines().size());
    // The first free line comes after 'script end', so release waits for the outermost evaluation
    // to finish.
    EXPECT_GT(firstFree, end);
    // The window is still on its panel: nothing was deleted.
    EXPECT_FALSE(log.Contains("DELETE Window #" + id));
    EXPECT_EQ(panel_->FindChild(id).get(), stressed.get());
}

TEST_F(WindowClasses, AWindowThatLeftTheTreeLivesWhileItsObjectDoes)
{
    Engine()->Eval("$kept = $panel.get_child('other/inner')");
    test_support::LogCapture log;
    // Clearing the panel deletes other, yet inner survives because $kept's object still holds it,
    // and it keeps answering id, properties and flags.
    panel_->ClearChildren();
    EXPECT_FALSE(log.Contains("DELETE Window #inner"));
    EXPECT_TRUE(log.Contains("DELETE Window #other"));
    EXPECT_EQ(EvalText("$kept.id"), "inner");
    EXPECT_EQ(EvalText("$kept.get('caption')"), "start");
    EXPECT_EQ(EvalText("$kept.visible?.inspect"), "true");

    Engine()->Eval("GC.stress = true; $kept = nil; GC.start; GC.stress = false");
    for (int round = 0; round < 10 && !log.Contains("Window rb_free #inner"); ++round)
        Engine()->Eval("GC.start");
    const size_t freed = LineIndex(log, "Window rb_free #inner");
    ASSERT_LT(freed, log.Lines().size());
    // The delete follows its free directly, so the object was inner's last holder.
    EXPECT_EQ(LineIndex(log, "DELETE Window #inner"), freed + 1);
}

TEST_F(WindowClasses, HandlerCodeReplacedWhileItRunsFinishesAsItWas)
{
    Engine()->Eval("$panel.get_child('child').set_handler('on_click', "
                   "\"$panel.get_child('child').set_handler('on_click', '$runs = 2'); $runs = 1\")");
    // The first call replaces its own code and still sets 1; the second runs the new code and sets
    // 2.
    child_->CallHandler("on_click");
    EXPECT_EQ(Engine()->Eval("$runs")->ToInt(), 1);
    child_->CallHandler("on_click");
    EXPECT_EQ(Engine()->Eval("$runs")->ToInt(), 2);
}

} // namespace
