// The script classes Window and RootWindow. A Window object holds a handle
// on one window, which stays alive while the object does, also after the
// window left the screen. gui::Window::InitRuby is defined beside them.
//
// The collector never deletes a window itself: freeing an object only
// queues its handle, and ReleaseCollectedWindows lets go of the queue at a
// safe point (the end of the outermost evaluation or call, the start of
// the root window's update), logging "Window rb_free #id" for each.
#pragma once

#include <cstddef>

#include "oru/core/ptr.h"
#include "oru/script/ruby/ruby_glue.h"

namespace gui {
class Window;
}

namespace script {

// Defines Window, then RootWindow with its class methods.
void DefineWindowClasses();
// A new Window object holding the handle (nil when it cannot be made).
// Never raises.
ruby::Value WrapWindow(const core::ptr<gui::Window>& window);
// Releases the handles of the collected Window objects; nothing while an
// evaluation or call runs.
void ReleaseCollectedWindows();
// The engine brackets every evaluation and call with these: EnterScript
// answers the depth before it, and LeaveScript puts that depth back, so an
// evaluation that never returned (suspended in a fiber never resumed)
// leaves no count behind once an enclosing one returns. Leaving the
// outermost one releases.
int EnterScript();
void LeaveScript(int depthBefore);
// Evaluations and calls running now.
int ScriptDepth();
// How many handles wait for the next safe point.
std::size_t CollectedWindowCount();

// RootWindow's class methods; defined with the screen functions.
void DefineRootWindowClass(ruby::Value windowClass);

} // namespace script
