/*
 * Tests a window's handler table, which maps an event name to either script code or a function
 * name. LoadHandlers fills the table from XML, and SetHandlerCode and SetHandlerFunction fill it
 * from code. The CallHandler variants then send the handler to the script engine that
 * ScriptEngineScope installs, which records what it was asked to run. Each test gets a fresh scope
 * and a fresh window.
 */
#include <gtest/gtest.h>

#include "oru/gui/window.h"
#include "tests/oru/gui/gui_fixture.h"

namespace {

using gui_test::Xml;

class WindowHandlers : public ::testing::Test
{
protected:
    // Each log entry is "eval:" plus the code that was run, with " $value=" and the value added
    // when a value global was set, or "call:" plus the function name and its argument in brackets.
    std::vector<std::string>& Ran() { return scripts.engine.log; }
    gui_test::ScriptEngineScope scripts;
    gui::Window window{"w", math::Rect()};
};

TEST_F(WindowHandlers, HandlerElementsStoreCodeFunctionOrText)
{
    Xml xml(R"xml(<handlers>
        <handler name="both" code="code()" function="fn"/>
        <handler name="fn_only" function="fn"/>
        <handler name="text">text_code()</handler>
        <handler name="empty"/>
        <handler code="nameless()"/>
        <other name="other" code="other()"/>
      </handlers>)xml");
    window.LoadHandlers(xml.Root());
    // Six children give four entries. The nameless handler and the element that is not a handler
    // are dropped, while "empty" is kept even though it has neither code nor function.
    EXPECT_EQ(window.handlers.size(), 4u);
    EXPECT_EQ(window.handlers["both"].code, "code()");
    // When both attributes are given, only the code is stored.
    EXPECT_EQ(window.handlers["both"].function, "");
    EXPECT_EQ(window.handlers["fn_only"].function, "fn");
    EXPECT_EQ(window.handlers["text"].code, "text_code()");

    // "empty" runs nothing and "missing" has no entry. "BOTH" runs nothing either, which shows
    // that names match case by case. A function called without a value gets 0 as its argument.
    for (const char* event : {"both", "fn_only", "text", "empty", "missing", "BOTH"})
        window.CallHandler(event);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"eval:code()", "call:fn(0)", "eval:text_code()"}));
}

TEST_F(WindowHandlers, CodeWinsOverAFunctionUntilItIsEmptiedAgain)
{
    window.SetHandlerFunction("on_click", "clicked");
    window.SetHandlerCode("on_click", "click_code()");
    window.CallHandler("on_click");
    // Emptying the code lets the function set earlier run again, so both can be stored for one
    // event, and non-empty code is chosen over the function.
    window.SetHandlerCode("on_click", "");
    window.CallHandler("on_click");
    EXPECT_EQ(Ran(), (std::vector<std::string>{"eval:click_code()", "call:clicked(0)"}));
}

TEST_F(WindowHandlers, ValuesReachCodeThroughTheValueGlobalAndFunctionsAsTheArgument)
{
    window.SetHandlerCode("code", "use($value)");
    window.SetHandlerFunction("fn", "changed");

    // Code handlers receive the value only as the $value global, while function handlers receive
    // it as their argument.
    window.CallHandlerFloat("code", 0.25f);
    EXPECT_EQ(Ran().back(), "eval:use($value) $value=0.25");
    window.CallHandlerInt("code", 7);
    EXPECT_EQ(Ran().back(), "eval:use($value) $value=7");
    // Text never becomes part of the code, whatever it holds.
    window.CallHandlerString("code", "\"); system(\"x");
    EXPECT_EQ(Ran().back(), "eval:use($value) $value=\"); system(\"x");

    window.CallHandlerFloat("fn", 1.5f);
    EXPECT_EQ(Ran().back(), "call:changed(1.5)");
    EXPECT_EQ(scripts.engine.globals["$value"], "\"); system(\"x");  // untouched by the call
    window.CallHandlerString("fn", "Ann");
    EXPECT_EQ(Ran().back(), "call:changed(Ann)");

    const size_t before = Ran().size();
    window.CallHandlerInt("missing", 1);
    // A missing handler called with a value adds no log entry.
    EXPECT_EQ(Ran().size(), before);
}

TEST_F(WindowHandlers, WithoutAnEngineHandlersRunNothing)
{
    // With no implementation behind the engine, every call below runs nothing and does not fail.
    core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
    window.SetHandlerCode("on_click", "x()");
    window.SetHandlerFunction("on_change", "f");
    window.CallHandler("on_click");
    window.CallHandlerString("on_change", "v");
    window.CallHandlerFloat("on_click", 1.0f);
    EXPECT_TRUE(Ran().empty());
}

TEST_F(WindowHandlers, AHandlerMayReleaseTheWindowThatRaisedIt)
{
    core::ptr<gui::Window> owned(new gui::Window("doomed", math::Rect()));
    owned->SetHandlerCode("on_click", "drop");
    owned->SetHandlerFunction("on_change", "drop");
    gui::Window* raw = owned.get();
    // The "drop" hook releases the only owner, so the window is destroyed inside its own handler
    // call. This is checked once for code and once for a function called with a text value.
    scripts.engine.hooks["drop"] = [&] { owned.reset(); };
    raw->CallHandler("on_click");
    EXPECT_FALSE(owned);

    owned = core::ptr<gui::Window>(new gui::Window("doomed", math::Rect()));
    owned->SetHandlerCode("on_change", "drop");
    raw = owned.get();
    raw->CallHandlerString("on_change", "v");
    EXPECT_FALSE(owned);
}

} // namespace
