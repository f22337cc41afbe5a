/*
 * Keeps a bar's drawn fraction in shown and turns it into a cut rectangle and a matching texture
 * range. OnValueChanged runs at load and on each notification: it either sets shown at once or
 * starts a glide that Update advances by game time. Cut applies shown to front_rect and cut_uv,
 * which Draw and the effect's position both read.
 */
#include "oru/gui/widgets/progress.h"

#include <tinyxml.h>

#include <cmath>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/effect.h"
#include "oru/gui/window_factory.h"
#include "oru/math/vector2.h"
#include "oru/render/i_render.h"
#include "oru/render/tile.h"
#include "oru/gui/widgets/fraction.h"

namespace gui {
namespace {

core::ptr<render::Tile> ChildTile(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element->FirstChildElement(name);
    return child != nullptr ? core::ptr<render::Tile>(new render::Tile(child)) : core::ptr<render::Tile>();
}

} // namespace

Progress::Progress(const TiXmlElement* element) : DrawableWindow(element), core::Context::Link(element)
{
    Load(element);
}

Progress::~Progress()
{
    effect.reset();
}

Window* Progress::Create(const TiXmlElement* element)
{
    return new Progress(element);
}

void Progress::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("progress", &Progress::Create);
}

void Progress::Load(const TiXmlElement* element)
{
    // Orientation is fixed at load from the rectangle: a window taller than wide fills from the
    // bottom.
    vertical = (rect.bottom - rect.top) > (rect.right - rect.left);
    back = ChildTile(element, "back");
    front = ChildTile(element, "front");
    if (front) {
        // front_uv keeps the tile's full range. cut_uv starts equal, and Cut only moves its right
        // or top edge.
        front_uv = front->uv;
        cut_uv = front->uv;
    }
    shadow = ChildTile(element, "shadow");
    animating = false;
    front_rect = rect;
    shown = from = to = 0;
    animation_time = 1;
    // The default of 1 ms is at most 2, so the bar jumps; a non-finite time becomes 0 and also
    // jumps.
    if (const char* value = element->Attribute("animation_time")) {
        animation_time = core::ToFloat(value);
        if (!std::isfinite(animation_time))
            animation_time = 0;
    }
    if (const TiXmlElement* child = element->FirstChildElement("effect")) {
        core::ptr<effects::Effect> made;
        if (const char* file = child->Attribute("filename"))
            made = core::ptr<effects::Effect>(new effects::Effect(std::string(file)));
        else
            made = core::ptr<effects::Effect>(new effects::Effect(child));
        effect = effects.Add(made);
        has_effect = true;
    }
    // This runs with shown and to at 0, so with a glide configured the bar glides up from empty on
    // load.
    OnValueChanged();
}

void Progress::OnValueChanged()
{
    Refresh();
    const float value = DrawnFraction(GetValue());
    // Times above 2 ms glide. A new target within 0.01 of the current one starts nothing and
    // leaves shown where it is.
    if (animation_time > 2) {
        if (std::fabs(value - to) > 0.01f) {
            from = shown;
            to = value;
            start_time = core::GameTime();
            animating = true;
        }
        return;
    }
    shown = value;
    Cut();
}

void Progress::Cut()
{
    const float s = shown;
    if (!vertical) {
        // Example: width 200 and shown 0.25 give a fill 50 wide from the left, cut to a quarter of
        // the texture's width.
        front_rect.right = rect.left + (rect.right - rect.left) * s;
        cut_uv.right = cut_uv.left + s * (front_uv.right - front_uv.left);
    } else {
        // Vertical fills grow up from the bottom edge, and the texture is cut from its bottom
        // likewise.
        front_rect.top = rect.bottom - (rect.bottom - rect.top) * s;
        cut_uv.top = cut_uv.bottom - s * (front_uv.bottom - front_uv.top);
    }
}

void Progress::Update()
{
    if (animating) {
        // Unsigned subtraction stays correct across a wrap of the clock.
        const uint32_t elapsed = core::GameTime() - start_time;
        float t = float(double(elapsed) / double(animation_time));
        // The negated test also catches NaN. Example: from 0.3 to 0.8 over 500 ms, 250 ms in gives
        // t 0.5 and shown 0.55.
        if (!(t < 1))
            t = 1;
        shown = from + (to - from) * t;
        // Snaps to the target once within 0.01 and ends the glide.
        if (std::fabs(to - shown) <= 0.01f) {
            shown = to;
            animating = false;
        }
        Cut();
    }
    if (has_effect) {
        // The effect rides the fill's leading edge: its top centre when vertical, its right middle
        // otherwise.
        if (vertical)
            effect->SetPosition(math::Vector2((front_rect.left + front_rect.right) * 0.5f, front_rect.top));
        else
            effect->SetPosition(math::Vector2(front_rect.right, (front_rect.top + front_rect.bottom) * 0.5f));
        effects.Update();
    }
}

void Progress::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        if (back)
            renderer->DrawTile(rect, *back);
        // The front is skipped while the bound value itself is 0 or less, whatever shown holds.
        if (GetValue().AsFloat() > 0 && front) {
            renderer->DrawTexture(front_rect, front->color, front->texture.get(), cut_uv);
            if (shadow)
                renderer->DrawTile(front_rect, *shadow);
        }
        if (has_effect)
            effects.Draw();
    }
    EndDraw();
}

} // namespace gui
