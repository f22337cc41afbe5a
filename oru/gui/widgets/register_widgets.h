// The widget library's kinds join the framework's window factory here, so
// the framework itself knows no widget.
#pragma once

namespace gui {

// Registers every widget kind of the framework, in a fixed order; called
// once by the application's initialisation.
void RegisterWidgets();

} // namespace gui
