// A named state of a window: where it stands and how opaque it is.
// Switching a window to a state moves and fades it there, at once or over
// a given time (see gui::Window::SetState).
#pragma once

#include <string>

#include "oru/math/rect.h"

class TiXmlElement;

namespace gui {

struct WindowState
{
    WindowState() = default;
    // "name", the rectangle attributes and "alpha" (1 when absent).
    explicit WindowState(const TiXmlElement* element);

    // Each edge and the alpha a + (b - a) * t; the result has no name.
    static WindowState Interpolate(const WindowState& a, const WindowState& b, float t);

    std::string name;
    math::Rect rect;  // in parent coordinates
    float alpha = 1.0f;
};

} // namespace gui
