/*
 * Builds a progress button's look from the element and its style, then draws it each frame as a
 * fade from previous_state's picture to the current one. OnStateChange stamps the clock time that
 * Draw measures the fade from. Draw sets previous_state to the current state once the fade is
 * over.
 */
#include "oru/gui/widgets/progress_button.h"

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

namespace {

uint32_t Now()
{
    return core::Singleton<core::Clock>::Instance()->GetTime();
}

} // namespace

ProgressButton::ProgressButton(const TiXmlElement* element) : ClickableWindow(element)
{
    // Starting equal means no fade on the first frames.
    previous_state = state;
    Load(element);
}

ProgressButton::~ProgressButton() = default;

Window* ProgressButton::Create(const TiXmlElement* element)
{
    return new ProgressButton(element);
}

void ProgressButton::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("progress_button", &ProgressButton::Create);
}

void ProgressButton::Load(const TiXmlElement* element)
{
    look.Load(element);
    ApplyStyle();
    // Only index 0 is reported; the other states' meshes may still be null.
    if (look.has_text && !meshes[0])
        core::Singleton<core::Log>::Instance()->Printf("Error: progress button #%s has no font", id.c_str());
}

void ProgressButton::ApplyStyle()
{
    // Without a style or its text font, the meshes stay null and the offsets stay zero.
    if (!style || !style->text_font)
        return;
    const ButtonStyle& s = *style;
    meshes = look.TakeStyle(s);
    // A zero size keeps the element's rectangle; any other size resizes it, keeping the top-left
    // corner.
    if (s.size.x * s.size.x + s.size.y * s.size.y > 0) {
        rect.right = rect.left + s.size.x;
        rect.bottom = rect.top + s.size.y;
    }
    // A state without a mesh is placed as an empty caption.
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    const math::Vector2* adjust[3] = {&s.text_adjust, &s.text_adjust_active, &s.text_adjust_pressed};
    for (int n = 0; n < 3; ++n) {
        const float mesh_w = meshes[n] ? meshes[n]->GetWidth() : 0;
        const float mesh_h = meshes[n] ? meshes[n]->GetHeight() : 0;
        // Centres each state's caption, plus that state's adjust. Example: rect 200 by 60, mesh
        // 120 by 20 and adjust (0, 2) give offset (40, 22).
        offsets[n] = math::Vector2((width - mesh_w) * 0.5f + adjust[n]->x, (height - mesh_h) * 0.5f + adjust[n]->y);
    }
}

const core::ptr<render::TextMesh>& ProgressButton::GetMesh(int32_t for_state) const
{
    // A state outside 0..2 falls back to index 0.
    return meshes[for_state >= 0 && for_state < 3 ? for_state : 0];
}

const math::Vector2& ProgressButton::GetOffset(int32_t for_state) const
{
    return offsets[for_state >= 0 && for_state < 3 ? for_state : 0];
}

void ProgressButton::OnStateChange()
{
    previous_state = state;
    change_time = Now();
}

float ProgressButton::FadeFraction(uint32_t elapsed, uint32_t fade_time)
{
    return gui::FadeFraction(elapsed, fade_time);
}

void ProgressButton::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer == nullptr) {
        EndDraw();
        return;
    }
    renderer->SetBlendMode(1);
    if (look.shadow_tile)
        renderer->DrawTile(rect, *look.shadow_tile);
    renderer->PushColor();
    // A disabled button with a disabled tile shows only the shadow and that tile, with no caption.
    if (!enabled && look.disabled_tile) {
        renderer->DrawTile(rect, *look.disabled_tile);
        renderer->PopColor();
        EndDraw();
        return;
    }
    float fraction = 1.0f;
    if (state != previous_state) {
        // Elapsed time is an unsigned subtraction from the stamp. Once the fraction reaches 1 the
        // fade is dropped, and later frames draw the current picture alone.
        fraction = FadeFraction(Now() - change_time, look.FadeTime(state));
        if (fraction >= 1.0f)
            previous_state = state;
    }
    look.DrawPictures(*renderer, rect, previous_state, state, fraction);
    if (look.has_text)
        DrawCaption(*renderer, rect, GetOffset(state), GetMesh(state));
    renderer->PopColor();
    EndDraw();
}

} // namespace gui
