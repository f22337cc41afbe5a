/*
 * Binds game windows to the script class Window. Each script object wraps a WindowHolder that
 * carries a handle to one window, and the instance methods reach that window through Target,
 * answering nil when the object holds none. When the collector frees an object, the holder only
 * queues its handle. EnterScript and LeaveScript track a nesting depth, and
 * ReleaseCollectedWindows drops the queued handles only when that depth is zero.
 * DefineWindowClasses must run before WrapWindow, which builds its objects from the class stored
 * in g_windowClass.
 */
#include "oru/script/ruby/window_classes.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <ruby.h>

#include "oru/core/log.h"
#include "oru/core/value.h"
#include "oru/gui/window.h"

namespace script {

namespace {

// The data kind WrapWindow stores its holders under, and the kind Target checks objects against.
const ruby::DataKind g_windowKind("Window");
// Qnil until DefineWindowClasses runs, which registers this address with the collector so the
// class object stays marked.
VALUE g_windowClass = Qnil;
// Evaluations and calls running, nested in one another.
int g_scriptDepth = 0;

// Handles of collected objects, waiting for a safe point. Never destroyed:
// windows left here at exit are not deleted during static destruction.
std::vector<core::ptr<gui::Window>>& Collected()
{
    static auto* queue = new std::vector<core::ptr<gui::Window>>();
    return *queue;
}

// What a Window object holds. Its destructor runs inside the collector,
// where deleting a window (and everything a window's destructor touches)
// is not safe: the handle only moves to the queue.
class WindowHolder : public ruby::Holder
{
public:
    explicit WindowHolder(core::ptr<gui::Window> window) : window(std::move(window)) {}
    ~WindowHolder() override
    {
        // Empty handles are not queued, so every queued entry can be dereferenced when
        // ReleaseCollectedWindows logs its id.
        if (window)
            Collected().push_back(std::move(window));
    }

    core::ptr<gui::Window> window;
};

// The receiver's window, null when it holds none; raises TypeError for an
// object that is not a wrapped window (argument step only).
gui::Window* Target(VALUE self)
{
    auto* holder = static_cast<WindowHolder*>(ruby::UnwrapHolder(self, g_windowKind));
    return holder != nullptr ? holder->window.get() : nullptr;
}

// Only the interpreter's true sets a flag.
bool FlagArgument(VALUE flag)
{
    return flag == Qtrue;
}

// Milliseconds beyond 32 bits are the longest time there is.
std::uint32_t TimeArgument(VALUE time)
{
    // Example: 5000000000 is above 4294967295 and becomes 4294967295, while 1500 stays 1500.
    const unsigned long number = ruby::UnsignedArgument(time);
    return number > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(number);
}

VALUE WindowId(VALUE self)
{
    const gui::Window* window = Target(self);
    return window != nullptr ? ruby::NewString(window->id) : Qnil;
}

VALUE WindowIsVisible(VALUE self)
{
    const gui::Window* window = Target(self);
    return window != nullptr ? ruby::Bool(window->visible) : Qnil;
}

VALUE WindowIsEnabled(VALUE self)
{
    const gui::Window* window = Target(self);
    return window != nullptr ? ruby::Bool(window->enabled) : Qnil;
}

VALUE WindowSetVisible(VALUE self, VALUE flag)
{
    if (gui::Window* window = Target(self))
        window->visible = FlagArgument(flag);
    return Qnil;
}

VALUE WindowSetEnabled(VALUE self, VALUE flag)
{
    if (gui::Window* window = Target(self))
        window->enabled = FlagArgument(flag);
    return Qnil;
}

VALUE WindowGetChild(VALUE self, VALUE path)
{
    // The argument is converted before the receiver is checked, so a wrong argument is handled the
    // same whether or not the object holds a window; every method here keeps this order.
    const std::string_view text = ruby::TextArgument(path);
    const gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    return ruby::Guarded([&] {
        // Each call wraps the found handle in a new holder, and an empty result answers nil.
        const core::ptr<gui::Window> found = window->FindChild(std::string(text));
        return found ? WrapWindow(found) : ruby::Nil();
    });
}

VALUE WindowLoadChilds(VALUE self, VALUE file)
{
    const std::string_view name = ruby::TextArgument(file);
    gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    return ruby::Guarded([&] {
        window->LoadFromFile(std::string(name));
        return ruby::Nil();
    });
}

VALUE WindowGet(VALUE self, VALUE property)
{
    const std::string_view name = ruby::TextArgument(property);
    const gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    std::string text;
    ruby::Guarded([&] {
        text = window->GetProperty(std::string(name)).ToString();
        return ruby::Nil();
    });
    return ruby::NewString(text);
}

VALUE WindowSet(VALUE self, VALUE property, VALUE value)
{
    const std::string_view name = ruby::TextArgument(property);
    const std::string_view text = ruby::TextArgument(value);
    gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    return ruby::Guarded([&] {
        // The value reaches the window as a string Value, and turning it into the property's type
        // is left to SetProperty.
        window->SetProperty(std::string(name), Value(std::string(text)));
        return ruby::Nil();
    });
}

VALUE WindowSetState(int argc, VALUE* argv, VALUE self)
{
    VALUE state = Qnil;
    VALUE time = Qnil;
    // The format "11" means one required and one optional argument, so given is 1 or 2, and time
    // stays nil when it is left out.
    const int given = rb_scan_args(argc, argv, "11", &state, &time);
    const std::string_view name = ruby::TextArgument(state);
    // The time is converted only when given; with one argument the window's default time applies.
    const std::uint32_t milliseconds = given == 2 ? TimeArgument(time) : 0;
    gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    return ruby::Guarded([&] {
        if (given == 2)
            window->SetState(std::string(name), milliseconds);
        else
            window->SetStateDefaultTime(std::string(name));
        return ruby::Nil();
    });
}

VALUE WindowSetHandler(VALUE self, VALUE event, VALUE code)
{
    const std::string_view name = ruby::TextArgument(event);
    const std::string_view text = ruby::TextArgument(code);
    gui::Window* window = Target(self);
    if (window == nullptr)
        return Qnil;
    return ruby::Guarded([&] {
        window->SetHandlerCode(std::string(name), std::string(text));
        return ruby::Nil();
    });
}

} // namespace

ruby::Value WrapWindow(const core::ptr<gui::Window>& window)
{
    // The holder takes its own copy of the handle, which keeps the window alive for as long as the
    // object lives.
    return ruby::WrapHolder(g_windowClass, g_windowKind, new WindowHolder(window));
}

int EnterScript()
{
    // Example: the outermost call gets 0 and raises the depth to 1, and a call nested in it gets 1
    // and raises the depth to 2.
    return g_scriptDepth++;
}

void LeaveScript(int depthBefore)
{
    // The depth is restored rather than decremented. If the nested call in the example above never
    // returns, the outer LeaveScript(0) still sets the depth to 0 and releases.
    g_scriptDepth = depthBefore;
    if (g_scriptDepth == 0)
        ReleaseCollectedWindows();
}

int ScriptDepth()
{
    return g_scriptDepth;
}

void ReleaseCollectedWindows()
{
    // A window's destructor may let a collection run; its windows wait for
    // the loop's next round, not for a nested one.
    static bool releasing = false;
    // The flag stops a release that starts from inside a window's destructor, and the depth check
    // keeps handles queued while any script runs.
    if (releasing || g_scriptDepth > 0)
        return;
    releasing = true;
    std::vector<core::ptr<gui::Window>>& queue = Collected();
    while (!queue.empty()) {
        std::vector<core::ptr<gui::Window>> batch;
        // Swapping out the batch means destructors that queue more handles push onto an empty
        // queue, not onto the vector being walked; the outer loop then takes those handles in
        // turn.
        batch.swap(queue);
        for (core::ptr<gui::Window>& window : batch) {
            core::GetLog().Printf("Window rb_free #%s", window->id.c_str());
            window.reset();
        }
    }
    releasing = false;
}

std::size_t CollectedWindowCount()
{
    return Collected().size();
}

void DefineWindowClasses()
{
    core::GetLog().Print("Window::InitRuby start");
    ruby::Protect([] {
        const VALUE klass = ruby::DefineClass("Window", false);
        // The address is registered once, on the first call; later calls only store the new class
        // in it.
        if (NIL_P(g_windowClass)) {
            g_windowClass = klass;
            rb_gc_register_address(&g_windowClass);
        }
        g_windowClass = klass;
        ruby::DefineMethod(klass, "id", &WindowId);
        ruby::DefineMethod(klass, "visible?", &WindowIsVisible);
        ruby::DefineMethod(klass, "enabled?", &WindowIsEnabled);
        ruby::DefineMethod(klass, "visible=", &WindowSetVisible);
        ruby::DefineMethod(klass, "enabled=", &WindowSetEnabled);
        ruby::DefineMethod(klass, "get_child", &WindowGetChild);
        ruby::DefineMethod(klass, "load_childs", &WindowLoadChilds);
        ruby::DefineMethod(klass, "get", &WindowGet);
        ruby::DefineMethod(klass, "set", &WindowSet);
        // set_state takes an optional second argument, so it is defined with arity -1 and receives
        // argc and argv.
        ruby::DefineMethodRaw(klass, "set_state", reinterpret_cast<ruby::MethodBody>(&WindowSetState), -1);
        ruby::DefineMethod(klass, "set_handler", &WindowSetHandler);
    });
    core::GetLog().Print("Window::InitRuby Window class creation ok");
    // RootWindow is defined with Window as its superclass, so this step must follow the Window
    // block above.
    ruby::Protect([] { DefineRootWindowClass(g_windowClass); });
    core::GetLog().Print("Window::InitRuby RootWindow class creation ok");
    core::GetLog().Print("Window::InitRuby done");
}

} // namespace script

void gui::Window::InitRuby()
{
    script::DefineWindowClasses();
}
