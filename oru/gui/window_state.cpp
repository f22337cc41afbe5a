#include "oru/gui/window_state.h"

#include <cmath>

#include <tinyxml.h>

#include "oru/core/text.h"

namespace gui {

WindowState::WindowState(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("name"))
        name = text;
    // Every edge starts at 0: a state gives its whole rectangle.
    rect.Load(element);
    // A text such as "nan" or "inf" would reach the renderer's colour
    // arithmetic; it reads as the default instead.
    if (const char* text = element->Attribute("alpha")) {
        const float value = core::ToFloat(text);
        alpha = std::isfinite(value) ? value : 1.0f;
    }
}

WindowState WindowState::Interpolate(const WindowState& a, const WindowState& b, float t)
{
    WindowState result;
    result.rect.left = a.rect.left + (b.rect.left - a.rect.left) * t;
    result.rect.top = a.rect.top + (b.rect.top - a.rect.top) * t;
    result.rect.right = a.rect.right + (b.rect.right - a.rect.right) * t;
    result.rect.bottom = a.rect.bottom + (b.rect.bottom - a.rect.bottom) * t;
    result.alpha = a.alpha + (b.alpha - a.alpha) * t;
    return result;
}

} // namespace gui
