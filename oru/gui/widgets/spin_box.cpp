/*
 * Keeps an integer in the bound context value, stepped up or down by clicks on two squares at the
 * window's ends and drawn as centred text between them. The constructor reads the limits and the
 * step from the element and lays out the squares in the window's own coordinates. OnClick receives
 * window-local points from ClickableWindow and tests them against those squares. It then writes
 * the new value to the binding and to the context name "$", and raises "on_change". Draw rebuilds
 * the text mesh only when the shown text changes.
 */
#include "oru/gui/widgets/spin_box.h"

#include <tinyxml.h>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/button_style.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"
#include "oru/render/tile.h"

namespace gui {

namespace {

// All four edges belong to the square.
bool Inside(const math::Rect& square, const math::Vector2& p)
{
    return square.left <= p.x && p.x <= square.right && square.top <= p.y && p.y <= square.bottom;
}

} // namespace

SpinBox::SpinBox(const TiXmlElement* element) : ClickableWindow(element), core::Context::Link(element)
{
    if (const char* text = element->Attribute("min"))
        minimum = core::ToInt(text);
    if (const char* text = element->Attribute("max"))
        maximum = core::ToInt(text);
    if (const char* text = element->Attribute("step"))
        step = core::ToInt(text);
    const math::Color red = math::Color::FromHex("ff0000");
    decrement_tile = core::ptr<render::Tile>(new render::Tile(core::ptr<render::ITexture>(), red));
    increment_tile = core::ptr<render::Tile>(new render::Tile(core::ptr<render::ITexture>(), red));
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    // Both squares are as wide as the window is high, in window-local coordinates: for a window
    // 120 by 20 the decrement square is (0,0,20,20) and the increment square (100,0,120,20).
    decrement_square = math::Rect(0, 0, h, h);
    increment_square = math::Rect(w - h, 0, w, h);
    if (style && style->text_font)
        font = style->text_font;
}

SpinBox::~SpinBox()
{
    mesh.reset();
    decrement_tile.reset();
    increment_tile.reset();
    font.reset();
}

Window* SpinBox::Create(const TiXmlElement* element)
{
    return new SpinBox(element);
}

void SpinBox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("spinbox", &SpinBox::Create);
}

void SpinBox::OnClick(const math::Vector2& local)
{
    // Sums in 64 bits: a step past the 32-bit range is refused, not wrapped.
    int64_t value = 0;
    // The increment square is tested first, so where the squares overlap, in a window less than
    // twice as wide as it is high, a click in the overlap adds.
    if (Inside(increment_square, local)) {
        value = GetValue().AsInt32();
        if (value + step <= maximum)
            value += step;
    } else if (Inside(decrement_square, local)) {
        value = GetValue().AsInt32();
        if (value - step >= minimum)
            value -= step;
    } else {
        return;
    }
    // A refused step still writes the unchanged value and still raises "on_change".
    const int result = int(value);
    SetValue(Value(result));
    core::Singleton<core::Context>::Instance()->Set("$", Value(result));
    CallHandlerInt("on_change", result);
}

void SpinBox::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer == nullptr) {
        EndDraw();
        return;
    }
    renderer->DrawTile(rect, render::Tile());
    renderer->PushWorld();
    renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
    renderer->DrawTile(decrement_square, *decrement_tile);
    renderer->DrawTile(increment_square, *increment_tile);
    const std::string text = GetValue().ToString();
    // The mesh is rebuilt only when the text changes, and the missing-font error is logged once
    // per box rather than every frame.
    if (text != displayed_text) {
        displayed_text = text;
        mesh.reset();
        if (!text.empty() && font)
            mesh = font->BuildTextMesh(text, 10, math::Color(0, 0, 0, 1));
        else if (!text.empty() && !font_missing_logged_) {
            core::Singleton<core::Log>::Instance()->Printf("Error: spinbox #%s has no font", id.c_str());
            font_missing_logged_ = true;
        }
    }
    if (mesh) {
        renderer->PushWorld();
        // Centres the text in the window: with a window 120 wide and a mesh 30 wide, the text
        // starts at 45.
        renderer->MultiplyWorld(
            math::Matrix::Translation((rect.right - rect.left) * 0.5f - mesh->GetWidth() * 0.5f, 0, 0));
        mesh->Draw(*renderer);
        renderer->PopWorld();
    }
    renderer->PopWorld();
    EndDraw();
}

} // namespace gui
