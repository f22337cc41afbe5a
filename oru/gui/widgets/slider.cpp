/*
 * Lays out a slider's back, front and optional key tiles from child elements and maps a bound
 * value to a fill width and a key position. OnValueChanged moves front_rect's right edge, the key
 * and cut_uv. Update re-pins the front's left and top each frame. HandleEvent turns drags into
 * values, written back through SetValue and reported to "on_change", and EndDrag gives back the
 * pointer capture.
 */
#include "oru/gui/widgets/slider.h"

#include <tinyxml.h>

#include <cmath>

#include "oru/core/singleton.h"
#include "oru/gui/root_window.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_render.h"
#include "oru/render/tile.h"
#include "oru/gui/widgets/fraction.h"

namespace gui {
namespace {

// The rectangle attributes of a child element, read as a window's are.
math::Rect PlacementOf(const TiXmlElement* child)
{
    math::Rect r;
    r.Load(child);
    return r;
}

} // namespace

Slider::Slider(const TiXmlElement* element) : DrawableWindow(element), core::Context::Link(element)
{
    Load(element);
}

Slider::~Slider() = default;

Window* Slider::Create(const TiXmlElement* element)
{
    return new Slider(element);
}

void Slider::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("slider", &Slider::Create);
}

void Slider::Load(const TiXmlElement* element)
{
    if (const TiXmlElement* child = element->FirstChildElement("front")) {
        front = core::ptr<render::Tile>(new render::Tile(child));
        front_uv = front->uv;
        cut_uv = front->uv;
        front_rect = PlacementOf(child);
    }
    if (const TiXmlElement* child = element->FirstChildElement("back")) {
        back = core::ptr<render::Tile>(new render::Tile(child));
        back_rect = PlacementOf(child);
    }
    if (const TiXmlElement* child = element->FirstChildElement("key")) {
        key = core::ptr<render::Tile>(new render::Tile(child));
        has_key = true;
        key_rect = PlacementOf(child);
    }
    // A zero-height placement takes the window's rectangle.
    if (front_rect.bottom - front_rect.top == 0)
        front_rect = rect;
    if (back_rect.bottom - back_rect.top == 0)
        back_rect = rect;
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    // Widths always follow the window, and each tile is centred vertically in it.
    front_rect.right = front_rect.left + w;
    back_rect.right = back_rect.left + w;
    back_rect.MoveTo(rect.left, rect.top + (h - (back_rect.bottom - back_rect.top)) * 0.5f);
    front_rect.MoveTo(rect.left, rect.top + (h - (front_rect.bottom - front_rect.top)) * 0.5f);
    const float kw = has_key ? KeyWidth() : 0;
    const float kh = has_key ? KeyHeight() : 0;
    // The key's centre sits on the front's right end.
    key_rect.MoveTo(front_rect.right - kw * 0.5f, rect.top + (h - kh) * 0.5f);
    if (has_key) {
        // With a key, the track is inset by half a key at each side. Example: a window from 0, 200
        // wide, with a key 20 wide, gives back and front spans from 10 to 190.
        back_rect.Offset(kw * 0.5f, 0);
        front_rect.Offset(kw * 0.5f, 0);
        back_rect.right -= kw;
        front_rect.right -= kw;
    }
    dragging = false;
    enabled = true;
    OnValueChanged();
}

void Slider::OnValueChanged()
{
    Refresh();
    const float v = DrawnFraction(GetValue());
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    if (!has_key) {
        front_rect.right = rect.left + v * w;
    } else {
        const float kw = KeyWidth();
        // Example: width 200, key 20 and value 0.5 give right = left + 10 + 90 = left + 100, with
        // the key's left edge at left + 90.
        front_rect.right = rect.left + kw * 0.5f + v * (w - kw);
        key_rect.MoveTo(front_rect.right - kw * 0.5f, rect.top + (h - KeyHeight()) * 0.5f);
    }
    // The texture is cut by the same fraction, matching the fill's share of the full track.
    cut_uv.right = cut_uv.left + v * (front_uv.right - front_uv.left);
}

void Slider::Update()
{
    // Re-pinned each frame, so the front's left and top follow the window rectangle.
    front_rect.left = has_key ? rect.left + KeyWidth() * 0.5f : rect.left;
    front_rect.top = rect.top;
    Window::Update();
}

void Slider::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        renderer->SetFiltering(0);
        if (back)
            renderer->DrawTile(back_rect, *back);
        // Skipped while the bound value is 0 or less.
        if (GetValue().AsFloat() > 0 && front)
            renderer->DrawTexture(front_rect, front->color, front->texture.get(), cut_uv);
        if (has_key)
            renderer->DrawTile(key_rect, *key);
    }
    EndDraw();
}

void Slider::EndDrag()
{
    // The capture goes back whenever the button comes up, also after the
    // pointer left the slider during the drag.
    if (capture_request) {
        capture_request = false;
        // The root is used only when it already exists, and the capture is released only when this
        // slider holds it.
        if (core::Singleton<RootWindow>::Exists()) {
            RootWindow* root = core::Singleton<RootWindow>::Instance();
            if (root->GetCapture().get() == this)
                root->ReleaseCapture();
        }
    }
    dragging = false;
}

void Slider::HandleEvent(const Event& event)
{
    switch (event.type) {
    case Event::MouseDown:
        dragging = true;
        // Marks that EndDrag must give the capture back.
        capture_request = true;
        break;
    case Event::MouseMove: {
        if (!dragging)
            break;
        const float kw = has_key ? KeyWidth() : 0;
        const float track = (rect.right - rect.left) - kw;
        // Without a track length no position means a value.
        if (!(track > 0) && !(track < 0))
            break;
        // Example: width 220 and key 20 give track 200; x 110 gives (110 - 10) / 200 = 0.5. The
        // value is not limited to 0..1 here.
        const float value = (event.pos.x - kw * 0.5f) / track;
        if (!std::isfinite(value))
            break;
        SetValue(Value(value));
        CallHandlerFloat("on_change", value);
        break;
    }
    case Event::MouseUp:
        EndDrag();
        break;
    case Event::MouseLeave:
        // Leaving only stops the drag; capture_request stays set, so the later MouseUp still
        // releases the capture.
        dragging = false;
        break;
    default:
        break;
    }
}

} // namespace gui
