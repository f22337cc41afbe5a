/*
 * The tests run script code through the process's one Ruby interpreter, reached through the
 * support helper Engine(), and check what the engine promises the program. Each Eval is top-level
 * code with fresh locals. Script errors are logged once as "EngineRuby: " lines and never stop the
 * engine. Values convert to C++ types by fixed rules, and require reads files through the loader.
 * The glue functions turn argument and C++ errors into Ruby exceptions, and the interpreter's
 * start leaves the process's signal handling alone. Because the interpreter is shared, globals and
 * definitions from one test remain in the next.
 */
#include "oru/script/ruby/engine_ruby.h"

#include <signal.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compat/win32/test_switches.h"
#include "compat/win32/windows.h"
#include "oru/io/loader.h"
#include "oru/script/ruby/ruby_glue.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using ruby_test::Engine;
using ruby_test::EvalText;

TEST(EngineRuby, EvaluatesAtTopLevelWithFreshLocalsAndBinaryTexts)
{
    EXPECT_EQ(Engine()->Eval("1 + 2")->ToInt(), 3);
    EXPECT_EQ(EvalText("1.class.to_s"), "Integer");
    // Locals end with their evaluation; globals and methods stay.
    Engine()->Eval("local = 1; $kept = 2; def kept_method; 3; end");
    // defined? of an unknown local is nil, which reads as empty text.
    EXPECT_EQ(EvalText("defined?(local).to_s"), "");
    EXPECT_EQ(Engine()->Eval("$kept + kept_method")->ToInt(), 5);
    // Script texts carry no encoding comment; their bytes are bytes.
    EXPECT_EQ(Engine()->Eval("\"caf\xE9\".bytesize")->ToInt(), 4);
    EXPECT_EQ(EvalText("\"\xE9\".encoding.to_s"), "ASCII-8BIT");
    // MakeValue gives strings the same binary encoding that script literals get.
    Engine()->SetGlobal("$made", Engine()->MakeValue(std::string("\xE9t\xE9")));
    EXPECT_EQ(EvalText("$made.encoding.to_s"), "ASCII-8BIT");
    EXPECT_EQ(EvalText("$made"), "\xE9t\xE9");
}

TEST(EngineRuby, ScriptErrorsAreLoggedOnceAndTheEngineGoesOn)
{
    const struct {
        const char* code;
        const char* line;  // the log line, or its start when it ends with '*'
    } cases[] = {
        {"raise 'boom'", "EngineRuby: boom"},
        {"nosuch_name", "EngineRuby: undefined local variable or method `nosuch_name' for main:Object"},
        {"1 +", "EngineRuby: *"},
        {"def deep(n) deep(n + 1) end; deep(0)", "EngineRuby: stack level too deep"},
        {"exit", "EngineRuby: exit"},
        {"throw :away", "EngineRuby: uncaught throw :away"},
        {"Integer('x')", "EngineRuby: invalid value for Integer(): \"x\""},
        {"Object.const_get(:Nope)", "EngineRuby: uninitialized constant Nope"},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        // The error stops the evaluation before $after_error = 1, so it stays 0, yet Eval still
        // returns a value rather than an empty handle.
        const core::ptr<script::IValue> result = Engine()->Eval(std::string("$after_error = 0; ") + c.code +
                                                                "; $after_error = 1");
        ASSERT_TRUE(result) << c.code;
        EXPECT_EQ(Engine()->Eval("$after_error")->ToInt(), 0) << c.code;
        // Exactly one log line per error, whatever the kind of failure.
        ASSERT_EQ(log.Lines().size(), 1u) << c.code;
        const std::string expected = c.line;
        // A case that ends with '*' is matched by its prefix only.
        if (expected.back() == '*')
            EXPECT_EQ(log.Lines()[0].rfind(expected.substr(0, expected.size() - 1), 0), 0u) << log.Lines()[0];
        else
            EXPECT_EQ(log.Lines()[0], expected);
        // Even exit, throw and stack exhaustion leave the interpreter able to answer 6 * 7.
        EXPECT_EQ(Engine()->Eval("6 * 7")->ToInt(), 42) << c.code;
    }
}

TEST(EngineRuby, CallsPassOneValueAndRunAsTopLevelCode)
{
    Engine()->Eval("def twice(x) x * 2 end\n"
                   "def remember(x) @remembered = x end\n"
                   "def no_parameter; 1; end");
    // Call passes exactly one argument, and twice works on whatever type it receives.
    EXPECT_EQ(Engine()->Call("twice", Engine()->MakeValue(21))->ToInt(), 42);
    EXPECT_EQ(Engine()->Call("twice", Engine()->MakeValue("ab"))->ToString(), "abab");
    // The function's self is the top-level object that handler code sees.
    Engine()->Call("remember", Engine()->MakeValue(7));
    EXPECT_EQ(Engine()->Eval("@remembered")->ToInt(), 7);
    // An empty handle arrives as nil.
    Engine()->Eval("def is_nil(x) x.nil? end");
    EXPECT_TRUE(Engine()->Call("is_nil", core::ptr<script::IValue>())->ToBool());
    EXPECT_FALSE(Engine()->Call("is_nil", Engine()->MakeValue(0))->ToBool());

    test_support::LogCapture log;
    const core::ptr<script::IValue> missing = Engine()->Call("nothing_here", Engine()->MakeValue(1));
    const core::ptr<script::IValue> wrongCount = Engine()->Call("no_parameter", Engine()->MakeValue(1));
    ASSERT_EQ(log.Lines().size(), 2u);
    // Each failure writes one line: first the missing method, then the wrong argument count.
    EXPECT_EQ(log.Lines()[0], "EngineRuby: undefined method `nothing_here' for main:Object");
    EXPECT_EQ(log.Lines()[1], "EngineRuby: wrong number of arguments (given 1, expected 0)");
    // nil after an error.
    ASSERT_TRUE(missing && wrongCount);
    EXPECT_EQ(missing->ToString(), "");
    // nil reads as empty text yet as true: ToBool is false only for false and 0, as
    // ValuesConvertAsTheProgramReadsThem shows.
    EXPECT_TRUE(missing->ToBool());
    EXPECT_TRUE(wrongCount->ToBool());
}

TEST(EngineRuby, GlobalsAreNamedWithOrWithoutTheirDollar)
{
    const core::ptr<script::IValue> text = Engine()->MakeValue("handler value");
    // The $ is added when it is missing, so value and $value name the same global.
    Engine()->SetGlobal("value", text);
    EXPECT_EQ(EvalText("$value"), "handler value");
    EXPECT_EQ(Engine()->Eval("$value.equal?($value)")->ToBool(), true);
    Engine()->SetGlobal("$value", Engine()->MakeValue(5));
    EXPECT_EQ(Engine()->GetGlobal("value")->ToInt(), 5);

    // A global never assigned is nil in the script, and from C++ it reads as empty text and as
    // true.
    EXPECT_EQ(EvalText("$never_set_anywhere.inspect"), "nil");
    const core::ptr<script::IValue> unset = Engine()->GetGlobal("never_set_anywhere");
    EXPECT_EQ(unset->ToString(), "");
    EXPECT_TRUE(unset->ToBool());

    // A read-only global refuses the value; the engine logs and goes on.
    test_support::LogCapture log;
    // $$ is read-only in Ruby, so assigning it raises inside the engine; the raise is logged as
    // one line and goes no further.
    Engine()->SetGlobal("$$", Engine()->MakeValue(1));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("EngineRuby: ", 0), 0u);
    Engine()->SetGlobal("$value", core::ptr<script::IValue>());  // an empty handle sets nothing
    EXPECT_EQ(Engine()->GetGlobal("$value")->ToInt(), 5);
}

TEST(EngineRuby, ValuesConvertAsTheProgramReadsThem)
{
    const struct {
        const char* code;
        std::string text;
        int integer;
        float real;
        bool truth;
    } cases[] = {
        {"'abc'", "abc", 0, 0.0f, true},
        {"\"a\\0b\"", std::string("a\0b", 3), 0, 0.0f, true},
        {"''", "", 0, 0.0f, true},
        {"42", "", 42, 42.0f, true},
        {"-7", "", -7, -7.0f, true},
        {"0", "", 0, 0.0f, false},
        {"2 ** 40", "", INT_MAX, 1099511627776.0f, true},
        {"-(2 ** 70)", "", INT_MIN, -1180591620717411303424.0f, true},
        {"2.75", "", 2, 2.75f, true},
        {"-2.75", "", -2, -2.75f, true},
        {"0.0 / 0.0", "", 0, 0.0f, true},
        {"nil", "", 0, 0.0f, true},
        {"false", "", 0, 0.0f, false},
        {"true", "", 0, 0.0f, true},
        {":symbol", "", 0, 0.0f, true},
        {"[1, 2]", "", 0, 0.0f, true},
        {"'12'", "12", 0, 0.0f, true},
    };
    // Only strings give text, and embedded NULs are kept. Integers outside int clamp to INT_MAX or
    // INT_MIN. Floats truncate toward zero, 2.75 to 2 and -2.75 to -2. Strings, nil, symbols and
    // arrays give 0, even when the text is a number such as '12'. ToBool is false only for 0 and
    // false.
    for (const auto& c : cases) {
        const core::ptr<script::IValue> value = Engine()->Eval(c.code);
        ASSERT_TRUE(value) << c.code;
        EXPECT_EQ(value->ToString(), c.text) << c.code;
        EXPECT_EQ(value->ToInt(), c.integer) << c.code;
        // NaN never equals itself, so its ToFloat is not compared.
        if (std::strcmp(c.code, "0.0 / 0.0") != 0) {
            EXPECT_EQ(value->ToFloat(), c.real) << c.code;
        }
        EXPECT_EQ(value->ToBool(), c.truth) << c.code;
    }
}

TEST(EngineRuby, MadeValuesArriveInScriptsAsTheirKinds)
{
    const struct {
        core::ptr<script::IValue> value;
        const char* inspected;
    } cases[] = {
        {Engine()->MakeValue(std::string()), "nil"},
        {Engine()->MakeValue(std::string("ab\0cd", 5)), "\"ab\""},
        {Engine()->MakeValue(-5), "-5"},
        {Engine()->MakeValue(INT_MAX), "2147483647"},
        {Engine()->MakeValue(0.5f), "0.5"},
        {Engine()->MakeValue(1e30f), "1.0000000150474662e+30"},
    };
    // An empty string arrives as nil, and text stops at its first NUL, so "ab\0cd" arrives as
    // "ab". 1e30f is widened to a double before it reaches the script, so it inspects as that
    // double's digits, 1.0000000150474662e+30.
    for (const auto& c : cases) {
        Engine()->SetGlobal("$made", c.value);
        EXPECT_EQ(EvalText("$made.inspect"), c.inspected);
    }
}

// Makes values whose objects nothing but the values' own registration
// keeps: the interpreter values do not stay on this stack.
[[gnu::noinline]] std::vector<core::ptr<script::IValue>> MakeKeptValues()
{
    // Three values per step, 192 in all: a made string at values[3i], an evaluated string at
    // values[3i + 1] and a made float at values[3i + 2].
    std::vector<core::ptr<script::IValue>> values;
    for (int i = 0; i < 64; ++i) {
        values.push_back(Engine()->MakeValue("kept " + std::to_string(i)));
        values.push_back(Engine()->Eval("'evaluated ' + " + std::to_string(i) + ".to_s"));
        values.push_back(Engine()->MakeValue(1e30f * static_cast<float>(i + 1)));
    }
    return values;
}

[[gnu::noinline]] void ScrubStack()
{
    // Zeroes 64 KiB of stack below the caller, so no leftover copy of an interpreter value can be
    // found when Ruby scans the machine stack. volatile keeps the writes from being dropped.
    volatile char scrub[64 * 1024];
    std::memset(const_cast<char*>(scrub), 0, sizeof(scrub));
}

TEST(EngineRuby, ValuesKeptInTheProgramSurviveTheCollector)
{
    const std::vector<core::ptr<script::IValue>> values = MakeKeptValues();
    ScrubStack();
    // Stress mode collects on every allocation, and the allocations that follow can reuse any
    // object the handles failed to keep alive.
    Engine()->Eval("GC.stress = true; GC.start; GC.stress = false; GC.start; GC.start");
    Engine()->Eval("600.times { |i| 'garbage' * i }");
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(values[3 * i]->ToString(), "kept " + std::to_string(i));
        EXPECT_EQ(values[3 * i + 1]->ToString(), "evaluated " + std::to_string(i));
        EXPECT_EQ(values[3 * i + 2]->ToFloat(), 1e30f * static_cast<float>(i + 1));
    }
}

// ---- require ----

class EngineRubyRequire : public ::testing::Test
{
protected:
    test_support::ScratchFolder folder_;
};

TEST_F(EngineRubyRequire, LoadsThroughTheLoaderAndEvaluatesEveryTime)
{
    // The file counts its own loads, defines a method and sets a local.
    folder_.Put("scripts/count.rb", "$loads = ($loads || 0) + 1\ndef from_file(x) x + 1 end\nlocal_in_file = 1\n");
    // The process's one interpreter keeps its globals from the tests before.
    Engine()->Eval("$loads = nil");
    test_support::LogCapture log;
    // require answers nil and evaluates the file every time it is called, so $loads reaches 2.
    EXPECT_EQ(EvalText("require('scripts/count.rb').inspect"), "nil");
    Engine()->Eval("require 'scripts/count.rb'");
    EXPECT_EQ(Engine()->Eval("$loads")->ToInt(), 2);
    // A method the file defines can be called from C++.
    EXPECT_EQ(Engine()->Call("from_file", Engine()->MakeValue(1))->ToInt(), 2);
    // Each require logs its own line, and the loader then logs the load.
    const std::vector<std::string> expected = {"require: loading scripts/count.rb", "LOAD: scripts/count.rb",
                                               "require: loading scripts/count.rb", "LOAD: scripts/count.rb"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(EngineRubyRequire, MissingRefusedAndUnextendedNamesRaiseLoadError)
{
    folder_.Put("scripts/count.rb", "$loads = 0\n");
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing.rb", {"require: loading nothing.rb", "LOAD: nothing.rb", "require: Error: Can't load nothing.rb"}},
        {"scripts/count", {"require: loading scripts/count", "LOAD: scripts/count",
                           "require: Error: Can't load scripts/count"}},
        {"../count.rb", {"require: loading ../count.rb", "LOAD: refused name outside the data folders: ../count.rb",
                         "require: Error: Can't load ../count.rb"}},
    };
    // A missing file, a name without its .rb (no extension is added), and a name climbing out of
    // the data folders all raise LoadError with the same message. Only the loader's second log
    // line tells the cases apart.
    for (const auto& c : cases) {
        test_support::LogCapture log;
        // The name goes in through a global, so no case has to be quoted inside the script.
        Engine()->SetGlobal("$name", Engine()->MakeValue(c.name));
        EXPECT_EQ(EvalText("begin; require $name; 'loaded'; rescue LoadError => e; e.message; end"),
                  std::string("cannot load such file -- ") + c.name);
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST_F(EngineRubyRequire, ErrorsInsideTheFileAreLoggedAndTheCallerGoesOn)
{
    folder_.Put("broken.rb", "$before_raise = 1\nraise 'inside the file'\n$after_raise = 1\n");
    test_support::LogCapture log;
    Engine()->Eval("$before_raise = $after_raise = 0; require 'broken.rb'; $after_require = 1");
    // The raise ends the file after $before_raise, so 1 + 0 * 10 + 1 * 100 = 101, and the caller's
    // next statement still ran.
    EXPECT_EQ(Engine()->Eval("$before_raise + $after_raise * 10 + $after_require * 100")->ToInt(), 101);
    EXPECT_TRUE(log.Contains("EngineRuby: inside the file"));
}

TEST_F(EngineRubyRequire, AFileRequiredFromAMethodRunsAtTopLevelWithItsOwnLocals)
{
    folder_.Put("scripts/scope.rb",
                "$self_in_file = self.inspect\n$secret_seen = defined?(secret).inspect\nsecret = 99\n"
                "def defined_in_file; :top; end\nFILE_CONSTANT = 1\n");
    const struct {
        const char* caller;
        const char* secretAfter;
    } cases[] = {
        {"class ScopeBox; def load_it; secret = 7; require 'scripts/scope.rb'; $secret_after = secret; end; end;"
         "ScopeBox.new.load_it",
         "7"},
        {"secret = 5; require 'scripts/scope.rb'; $secret_after = secret", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        // Removing the constant first lets each case show the file defining it again.
        Engine()->Eval("Object.send(:remove_const, :FILE_CONSTANT) if Object.const_defined?(:FILE_CONSTANT)");
        Engine()->Eval(c.caller);
        // The file ran with self as main, even when required from inside a ScopeBox method in the
        // first case, and it saw none of the caller's locals.
        EXPECT_EQ(EvalText("$self_in_file"), "main");
        EXPECT_EQ(EvalText("$secret_seen"), "nil");
        // The file's secret = 99 does not reach the caller, whose secret keeps 7 or 5.
        EXPECT_EQ(EvalText("$secret_after.inspect"), c.secretAfter);
        // A top-level def in the file makes a private method of Object, as in a plain Ruby file.
        EXPECT_EQ(EvalText("Object.private_method_defined?(:defined_in_file).inspect"), "true");
        EXPECT_EQ(EvalText("Object.const_defined?(:FILE_CONSTANT, false).inspect"), "true");
    }
    EXPECT_EQ(EvalText("ScopeBox.instance_methods(false).include?(:defined_in_file).inspect"), "false");
    EXPECT_EQ(EvalText("ScopeBox.const_defined?(:FILE_CONSTANT, false).inspect"), "false");
    // Nor do an evaluation's locals reach the next one.
    EXPECT_EQ(EvalText("defined?(secret).inspect"), "nil");
}

TEST_F(EngineRubyRequire, ANameThatIsNoStringDoesNothing)
{
    test_support::LogCapture log;
    EXPECT_EQ(EvalText("require(:count).inspect"), "nil");
    EXPECT_EQ(EvalText("require(nil).inspect"), "nil");
    EXPECT_TRUE(log.Lines().empty());
}

// ---- the glue for script functions ----

script::ruby::Value ThrowsCpp(script::ruby::Value, script::ruby::Value text)
{
    // TextArgument runs before Guarded. A non-text argument such as a Symbol raises Ruby's
    // TypeError, while an object with to_str is converted, as the cases show.
    const std::string_view bytes = script::ruby::TextArgument(text);
    // Guarded turns the C++ exception into a RuntimeError carrying its message.
    return script::ruby::Guarded([&]() -> script::ruby::Value {
        throw std::runtime_error("C++ says " + std::string(bytes));
    });
}

script::ruby::Value HalfOf(script::ruby::Value, script::ruby::Value number)
{
    // NumberArgument refuses nil and strings with TypeError; the integer 3 arrives as 3.0 and
    // comes back as 1.5.
    const double value = script::ruby::NumberArgument(number);
    return script::ruby::Guarded([&] { return script::ruby::NewFloat(value / 2); });
}

// Each kind tags wrapped data. Unwrap checks the tag and, when the kinds differ, raises a
// TypeError naming both.
const script::ruby::DataKind g_kindA("KindA");
const script::ruby::DataKind g_kindB("KindB");

script::ruby::Value MakeA(script::ruby::Value klass)
{
    // Wraps a new string under KindA, so read_a accepts the object and read_b refuses it.
    return script::ruby::Wrap(klass, g_kindA, core::ptr<std::string>(new std::string("in A")));
}

script::ruby::Value ReadB(script::ruby::Value, script::ruby::Value object)
{
    const std::string* text = script::ruby::Unwrap<std::string>(object, g_kindB);
    return script::ruby::Guarded([&] { return script::ruby::NewString(text != nullptr ? *text : ""); });
}

script::ruby::Value ReadA(script::ruby::Value, script::ruby::Value object)
{
    const std::string* text = script::ruby::Unwrap<std::string>(object, g_kindA);
    return script::ruby::Guarded([&] { return script::ruby::NewString(text != nullptr ? *text : ""); });
}

TEST(EngineRubyGlue, ScriptFunctionsCheckTheirArgumentsAndTurnCppErrorsIntoRubyErrors)
{
    Engine();
    // The definitions run under Protect, which returns true here because nothing raised.
    ASSERT_TRUE(script::ruby::Protect([] {
        script::ruby::DefineGlobalFunction("throws_cpp", &ThrowsCpp);
        script::ruby::DefineGlobalFunction("half_of", &HalfOf);
        // A class defined this way has no allocator: GlueTestA.new raises TypeError, and objects
        // come only from make.
        const script::ruby::Value klass = script::ruby::DefineClass("GlueTestA", false);
        script::ruby::DefineSingletonMethod(klass, "make", &MakeA);
        script::ruby::DefineGlobalFunction("read_b", &ReadB);
        script::ruby::DefineGlobalFunction("read_a", &ReadA);
    }));
    const struct {
        const char* code;
        const char* answer;
    } cases[] = {
        {"begin; throws_cpp('x'); rescue RuntimeError => e; e.message; end", "C++ says x"},
        {"begin; throws_cpp(:x); rescue TypeError => e; e.message; end",
         "no implicit conversion of Symbol into String"},
        {"o = Object.new; def o.to_str; 'converted'; end; begin; throws_cpp(o); rescue => e; e.message; end",
         "C++ says converted"},
        {"half_of(3).to_s", "1.5"},
        {"begin; half_of(nil); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; half_of('3'); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; half_of(1, 2); rescue ArgumentError => e; e.message; end",
         "wrong number of arguments (given 2, expected 1)"},
        {"read_a(GlueTestA.make)", "in A"},
        {"begin; read_b(GlueTestA.make); rescue TypeError => e; e.message; end",
         "wrong argument type KindA (expected KindB)"},
        {"begin; read_a(Object.new); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; GlueTestA.new; rescue TypeError => e; e.message; end", "allocator undefined for GlueTestA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvalText(c.code), c.answer) << c.code;
    // The wrapped handles go with their objects.
    Engine()->Eval("GC.start");

    // Protected work that throws is reported like a script error.
    test_support::LogCapture log;
    script::ruby::Value result = script::ruby::Nil();
    EXPECT_FALSE(script::ruby::Protect([]() -> script::ruby::Value { throw std::runtime_error("from C++"); },
                                       &result));
    // A failed Protect leaves result as it was, nil, and logs the C++ message as one line.
    EXPECT_EQ(result, script::ruby::Nil());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"EngineRuby: from C++"});
}

// ---- start-up ----

TEST(EngineRubyStart, TheProgramKeepsItsEndingSignals)
{
    Engine();
    // As the interpreter's start left it: a window made since in this
    // process has taken Ctrl+C, which is the window layer's own rule.
    EXPECT_EQ(ruby_test::g_interruptAfterStart.sa_handler, ruby_test::g_interruptBefore.sa_handler);
    ruby_test::g_terminateSeen = 0;
    // raise runs the handler before it returns, so g_terminateSeen is already set when the next
    // line checks it.
    raise(SIGTERM);
    EXPECT_EQ(ruby_test::g_terminateSeen, 1);
    // No interrupt is waiting for the next script either.
    test_support::LogCapture log;
    EXPECT_EQ(Engine()->Eval("1")->ToInt(), 1);
    EXPECT_TRUE(log.Lines().empty());
}

LRESULT CALLBACK QuietWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // It does nothing of its own, so the WM_QUIT seen below can only come from the Ctrl+C
    // handling.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(EngineRubyStart, CtrlCAfterTheInterpreterStartedStillQuitsTheWindow)
{
    Engine();
    // Resets the compat layer's test switches before and after, so state from this window does not
    // carry into other tests.
    compat_win32_TestReset();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RubyStartWindow";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND window = CreateWindowExA(0, "RubyStartWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60,
                                  GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The window's layer took Ctrl+C, which the interpreter left free.
    struct sigaction now = {};
    sigaction(SIGINT, nullptr, &now);
    ASSERT_NE(now.sa_handler, SIG_DFL);
    // raise runs the handler before it returns, so the quit message is already queued for the loop
    // below.
    raise(SIGINT);
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            quit = true;
        else if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
    }
    EXPECT_TRUE(quit);
    DestroyWindow(window);
    compat_win32_TestReset();
}

TEST(EngineRubyStart, AnEngineOfItsOwnSharesTheProcesssInterpreter)
{
    Engine()->Eval("$shared_by_engines = 9");
    // A second EngineRuby uses the interpreter that is already running, so it sees the global set
    // through Engine().
    script::EngineRuby second;
    ASSERT_TRUE(second.IsRunning());
    EXPECT_EQ(second.GetGlobal("shared_by_engines")->ToInt(), 9);
    // Reset on the second engine leaves the shared global in place.
    second.Reset();
    EXPECT_EQ(second.Eval("$shared_by_engines")->ToInt(), 9);
}

} // namespace
