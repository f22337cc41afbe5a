// The attribute "style" of a window element. This body belongs with the
// style cache: until the cache exists a window keeps no style.
#include "oru/gui/window.h"

namespace gui {

void Window::LoadStyle(const std::string& /*name*/) {}

} // namespace gui
