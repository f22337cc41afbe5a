// The attribute "style" of a window element: the shared style of that file.
#include "oru/gui/style_cache.h"
#include "oru/gui/window.h"

namespace gui {

void Window::LoadStyle(const std::string& name)
{
    style = core::Singleton<StyleCache>::Instance()->Get(name);
}

} // namespace gui
