// The base of every widget that draws: the renderer it draws with, taken
// when it is built, and a window colour. By itself it draws only its
// children and ignores input.
#pragma once

#include <string>

#include "oru/gui/window.h"
#include "oru/math/color.h"
#include "oru/render/render.h"

class TiXmlElement;

namespace gui {

class DrawableWindow : public Window
{
public:
    // The common window attributes, then "color" (hexadecimal RRGGBB or
    // RRGGBBAA) or the components "color_r", "color_g", "color_b", "color_a".
    explicit DrawableWindow(const TiXmlElement* element);
    DrawableWindow(const std::string& id, const math::Rect& rect);
    ~DrawableWindow() override = default;

    // Stores the render facade (made when missing) and its renderer now.
    void InitRenderer();
    void LoadColor(const TiXmlElement* element);

    const math::Color& GetColor() const { return color; }
    void SetColor(const math::Color& value) { color = value; }

protected:
    // Not owned.
    render::Render* render = nullptr;
    // Not owned; null while no renderer is installed.
    render::IRender* renderer = nullptr;
    math::Color color;
};

} // namespace gui
