/*
 * Sets up a drawable window's renderer handles and its colour. The XML constructor starts from
 * opaque white, then lets "color" replace it whole or per-channel attributes override single
 * channels. The id constructor keeps white.
 */
#include "oru/gui/drawable_window.h"

#include <tinyxml.h>

#include "oru/core/text.h"

namespace gui {

DrawableWindow::DrawableWindow(const TiXmlElement* element) : Window(element), color(0, 0, 0, 0)
{
    InitRenderer();
    color = math::Color(1, 1, 1, 1);
    LoadColor(element);
}

DrawableWindow::DrawableWindow(const std::string& id, const math::Rect& rect)
    : Window(id, rect), color(1, 1, 1, 1)
{
    InitRenderer();
}

void DrawableWindow::InitRenderer()
{
    render = core::Singleton<render::Render>::Instance();
    renderer = render->GetImplementation();
}

void DrawableWindow::LoadColor(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // A hex colour wins: when "color" is present, the per-channel attributes are ignored.
    if (const char* hex = element->Attribute("color")) {
        color = math::Color::FromHex(hex);
        return;
    }
    // Channels not named keep white's value of 1, so color_a="0.5" alone gives half-transparent
    // white.
    if (const char* r = element->Attribute("color_r"))
        color.r = core::ToFloat(r);
    if (const char* g = element->Attribute("color_g"))
        color.g = core::ToFloat(g);
    if (const char* b = element->Attribute("color_b"))
        color.b = core::ToFloat(b);
    if (const char* a = element->Attribute("color_a"))
        color.a = core::ToFloat(a);
}

} // namespace gui
