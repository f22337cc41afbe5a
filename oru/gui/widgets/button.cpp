/*
 * A push button that cross-fades between its pointer-state pictures. Load fills the look from the
 * element, then, when the style has a text font, takes the style's pictures, fade times and
 * caption meshes and centres the caption for each state. OnStateChange copies state into
 * previous_state and stamps the game time. While the two states differ, Draw blends the old
 * picture into the new one at FadeRatio, then copies state into previous_state once the ratio
 * reaches 1, so later frames draw no fade.
 */
#include "oru/gui/widgets/button.h"

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/gui/button_style.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"
#include "oru/render/tile.h"

namespace gui {

Button::Button(const TiXmlElement* element) : ClickableWindow(element)
{
    // Starting equal to the current state means the first draw runs no fade.
    previous_state = state;
    Load(element);
}

Button::~Button() = default;

Window* Button::Create(const TiXmlElement* element)
{
    return new Button(element);
}

void Button::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("button", &Button::Create);
}

void Button::Load(const TiXmlElement* element)
{
    // Reset first because Load only ever sets has_text to true.
    look.has_text = false;
    look.Load(element);
    // Without a style font, the caption meshes stay empty, so a text attribute is reported as an
    // error.
    if (style && style->text_font)
        ApplyStyle();
    else if (look.has_text)
        core::Singleton<core::Log>::Instance()->Printf("Error: button #%s has no font", id.c_str());
}

void Button::ApplyStyle()
{
    const ButtonStyle& s = *style;
    text_mesh = look.TakeStyle(s);
    // A zero style size keeps the rect taken from the element.
    if (s.size.x * s.size.x + s.size.y * s.size.y > 0)
        rect.SetSize(s.size.x, s.size.y);
    // A state without a mesh has no label to place: its offset alone.
    const math::Vector2* adjust[] = {&s.text_adjust, &s.text_adjust_active, &s.text_adjust_pressed};
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    // Example: rect 100 wide, mesh 60 wide and text_adjust.x 2 give x = 2 + (100 - 60) / 2 = 22.
    for (size_t i = 0; i < 3; ++i) {
        text_pos[i] = *adjust[i];
        if (text_mesh[i]) {
            text_pos[i].x += (width - text_mesh[i]->GetWidth()) * 0.5f;
            text_pos[i].y += (height - text_mesh[i]->GetHeight()) * 0.5f;
        }
    }
}

void Button::OnStateChange()
{
    previous_state = state;
    change_time = core::GameTime();
}

void Button::Update()
{
    Window::Update();
}

float Button::FadeRatio(uint32_t now) const
{
    if (state == previous_state)
        return 1.0f;
    // The unsigned subtraction counts milliseconds since the last change. Pressed has a fade time
    // of 0, so its ratio reaches 1 as soon as any time has passed.
    return FadeFraction(now - change_time, look.FadeTime(state));
}

void Button::Draw()
{
    if (!BeginDraw())
        return;
    // Without a renderer nothing shows, but a fade still ends on time.
    render::IRender* const r = renderer;
    if (r != nullptr) {
        r->SetBlendMode(1);
        if (look.shadow_tile)
            r->DrawTile(rect, *look.shadow_tile);
        // The colour pushed here is popped on both the disabled path and the normal path.
        r->PushColor();
    }
    // With a disabled tile, a disabled button shows only the shadow and that tile, with no state
    // picture or caption.
    if (!enabled && look.disabled_tile) {
        if (r != nullptr) {
            r->DrawTile(rect, *look.disabled_tile);
            r->PopColor();
        }
        EndDraw();
        return;
    }
    const float fraction = FadeRatio(core::GameTime());
    // Once the fade is over, later frames skip it.
    if (fraction >= 1.0f)
        previous_state = state;
    if (r != nullptr) {
        look.DrawPictures(*r, rect, previous_state, state, fraction);
        if (look.has_text)
            DrawCaption(*r, rect, text_pos[Index(state)], text_mesh[Index(state)]);
        r->PopColor();
    }
    EndDraw();
}

} // namespace gui
