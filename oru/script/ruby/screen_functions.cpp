/*
 * Binds script calls to the one root window: each function reaches it through Root(), copies its
 * path or file name into a std::string, and calls the root or a window found through it.
 * DefineScreenFunctions registers twelve global functions, and DefineRootWindowClass adds
 * RootWindow under the given window class with three class methods. A path that finds no window
 * answers nil and changes nothing.
 */
#include "oru/script/ruby/screen_functions.h"

#include <cstdint>
#include <limits>
#include <string>

#include <ruby.h>

#include "oru/core/log.h"
#include "oru/gui/root_window.h"
#include "oru/script/ruby/ruby_glue.h"
#include "oru/script/ruby/window_classes.h"

// Every function converts its arguments first (a wrong type raises
// TypeError into the script before any C++ object is built), then works
// inside Guarded. Screen loads may release the window whose handler is
// running; the window tree keeps it alive until its handler returns.

namespace script {

namespace {

using ruby::Guarded;
using ruby::Nil;
using ruby::TextArgument;

gui::RootWindow* Root()
{
    return core::Singleton<gui::RootWindow>::Instance();
}

// The view is copied into a std::string as LoadGui's argument, so the name is owned before the
// load starts; replace is true for gui_load and false for gui_load_nc.
VALUE LoadScreen(VALUE file, bool replace)
{
    const std::string_view name = TextArgument(file);
    return Guarded([&] {
        Root()->LoadGui(std::string(name), replace);
        return Nil();
    });
}

VALUE ScriptGuiLoad(VALUE, VALUE file)
{
    return LoadScreen(file, true);
}

VALUE ScriptGuiLoadNc(VALUE, VALUE file)
{
    return LoadScreen(file, false);
}

VALUE ScriptGuiClear(VALUE)
{
    return Guarded([] {
        Root()->Clear();
        return Nil();
    });
}

// gui_push and gui_pop call PushScreenNames and PopGui, while gui_push2 and gui_pop2 call
// PushScreen and PopScreen, so the two pairs go to different root methods.
VALUE ScriptGuiPush(VALUE)
{
    return Guarded([] {
        Root()->PushScreenNames();
        return Nil();
    });
}

VALUE ScriptGuiPop(VALUE)
{
    return Guarded([] {
        Root()->PopGui();
        return Nil();
    });
}

VALUE ScriptGuiPush2(VALUE)
{
    return Guarded([] {
        Root()->PushScreen();
        return Nil();
    });
}

VALUE ScriptGuiPop2(VALUE)
{
    return Guarded([] {
        Root()->PopScreen();
        return Nil();
    });
}

// Writes the flag of the window found from the root; no event follows.
VALUE SetFlag(VALUE path, bool gui::Window::* flag, bool on)
{
    // flag points to a bool member of gui::Window, so one body serves four functions:
    // window_hide(p) arrives with flag = &gui::Window::visible and on = false.
    const std::string_view text = TextArgument(path);
    return Guarded([&] {
        if (const core::ptr<gui::Window> window = Root()->FindChild(std::string(text)))
            (*window).*flag = on;
        return Nil();
    });
}

VALUE ScriptWindowEnable(VALUE, VALUE path)
{
    return SetFlag(path, &gui::Window::enabled, true);
}

VALUE ScriptWindowDisable(VALUE, VALUE path)
{
    return SetFlag(path, &gui::Window::enabled, false);
}

VALUE ScriptWindowShow(VALUE, VALUE path)
{
    return SetFlag(path, &gui::Window::visible, true);
}

VALUE ScriptWindowHide(VALUE, VALUE path)
{
    return SetFlag(path, &gui::Window::visible, false);
}

VALUE ScriptWindowSetHandlerCode(VALUE, VALUE path, VALUE event, VALUE code)
{
    // All three Strings are converted before Guarded starts, so a TypeError from the third leaves
    // no C++ object behind.
    const std::string_view where = TextArgument(path);
    const std::string_view name = TextArgument(event);
    const std::string_view text = TextArgument(code);
    return Guarded([&] {
        if (const core::ptr<gui::Window> window = Root()->FindChild(std::string(where)))
            window->SetHandlerCode(std::string(name), std::string(text));
        return Nil();
    });
}

// ---- RootWindow's class methods ------------------------------------------------

VALUE RootGetChild(VALUE, VALUE path)
{
    const std::string_view text = TextArgument(path);
    return Guarded([&] {
        // An empty answer from FindChild gives nil; a found window is logged by its id and then
        // wrapped as a script object.
        const core::ptr<gui::Window> found = Root()->FindChild(std::string(text));
        if (!found)
            return Nil();
        core::Singleton<core::Log>::Instance()->Printf("rb_root_window_get_child  #%s", found->id.c_str());
        return WrapWindow(found);
    });
}

VALUE RootSetFocus(VALUE, VALUE path)
{
    const std::string_view text = TextArgument(path);
    return Guarded([&] {
        gui::RootWindow* root = Root();
        if (const core::ptr<gui::Window> found = root->FindChild(std::string(text)))
            root->SetFocus(found.get());
        return Nil();
    });
}

// Registered with arity -1, so Ruby passes the count and the argument array; rb_scan_args with
// "11" takes one required and one optional argument, raises ArgumentError for any other count, and
// answers how many were given.
VALUE RootSetState(int argc, VALUE* argv, VALUE)
{
    VALUE state = Qnil;
    VALUE time = Qnil;
    const int given = rb_scan_args(argc, argv, "11", &state, &time);
    const std::string_view name = TextArgument(state);
    std::uint32_t milliseconds = 0;
    if (given == 2) {
        const unsigned long number = ruby::UnsignedArgument(time);
        // UnsignedArgument answers an unsigned long, which may exceed 32 bits; the cap turns
        // 5000000000 into 4294967295 where unsigned long holds it, while 250 stays 250.
        milliseconds = number > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                          : static_cast<std::uint32_t>(number);
    }
    return Guarded([&] {
        if (given == 2)
            Root()->SetState(std::string(name), milliseconds);
        else
            Root()->SetStateDefaultTime(std::string(name));
        return Nil();
    });
}

} // namespace

void DefineScreenFunctions()
{
    ruby::DefineGlobalFunction("gui_load", &ScriptGuiLoad);
    ruby::DefineGlobalFunction("gui_load_nc", &ScriptGuiLoadNc);
    ruby::DefineGlobalFunction("gui_clear", &ScriptGuiClear);
    ruby::DefineGlobalFunction("gui_push", &ScriptGuiPush);
    ruby::DefineGlobalFunction("gui_pop", &ScriptGuiPop);
    ruby::DefineGlobalFunction("gui_push2", &ScriptGuiPush2);
    ruby::DefineGlobalFunction("gui_pop2", &ScriptGuiPop2);
    ruby::DefineGlobalFunction("window_enable", &ScriptWindowEnable);
    ruby::DefineGlobalFunction("window_disable", &ScriptWindowDisable);
    ruby::DefineGlobalFunction("window_show", &ScriptWindowShow);
    ruby::DefineGlobalFunction("window_hide", &ScriptWindowHide);
    ruby::DefineGlobalFunction("window_set_handler_code", &ScriptWindowSetHandlerCode);
}

void DefineRootWindowClass(ruby::Value windowClass)
{
    // rb_define_class reuses an existing RootWindow and raises TypeError when it exists with
    // another superclass; rb_undef_alloc_func makes new and allocate raise.
    const VALUE klass = rb_define_class("RootWindow", windowClass);
    rb_undef_alloc_func(klass);
    ruby::DefineSingletonMethod(klass, "get_child", &RootGetChild);
    ruby::DefineSingletonMethod(klass, "set_focus", &RootSetFocus);
    // RootSetState's (argc, argv, self) signature does not fit the DefineSingletonMethod template,
    // so it goes through the raw call with arity -1.
    ruby::DefineSingletonMethodRaw(klass, "set_state", reinterpret_cast<ruby::MethodBody>(&RootSetState), -1);
}

} // namespace script
