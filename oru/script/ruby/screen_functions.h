// The global script functions that load and stack screens and change
// windows found by path from the root window, and RootWindow's class
// methods.
#pragma once

namespace script {

// gui_load to window_set_handler_code, in their fixed order; may raise, so
// it runs protected.
void DefineScreenFunctions();

} // namespace script
