#include "oru/gui/widgets/progress_button.h"

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/button_style.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile.h"
#include "oru/xml/localization.h"

namespace gui {

namespace {

uint32_t Now()
{
    return core::Singleton<core::Clock>::Instance()->GetTime();
}

// The whole picture of the named texture in opaque white.
core::ptr<render::Tile> Picture(const char* name)
{
    return core::ptr<render::Tile>(
        new render::Tile(core::Singleton<render::TextureManager>::Instance()->Get(name)));
}

} // namespace

ProgressButton::ProgressButton(const TiXmlElement* element) : ClickableWindow(element)
{
    previous_state = state;
    Load(element);
}

ProgressButton::~ProgressButton()
{
    for (core::ptr<render::TextMesh>& mesh : meshes)
        mesh.reset();
    text.clear();
    default_tile.reset();
    active_tile.reset();
    pressed_tile.reset();
    disabled_tile.reset();
    shadow_tile.reset();
}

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
    if (const char* name = element->Attribute("default"))
        default_tile = Picture(name);
    if (const char* name = element->Attribute("active"))
        active_tile = Picture(name);
    if (const char* name = element->Attribute("pressed"))
        pressed_tile = Picture(name);
    if (const char* name = element->Attribute("disabled"))
        disabled_tile = Picture(name);
    if (const char* name = element->Attribute("shadow"))
        shadow_tile = Picture(name);
    if (const char* value = element->Attribute("switch1"))
        switch1 = core::ToUInt(value);
    if (const char* value = element->Attribute("switch2"))
        switch2 = core::ToUInt(value);
    if (const char* key = element->Attribute("text")) {
        text = core::Singleton<gui::Localization>::Instance()->GetMessage(key);
        has_text = true;
    }
    ApplyStyle();
    if (has_text && !meshes[0])
        core::Singleton<core::Log>::Instance()->Printf("Error: progress button #%s has no font", id.c_str());
}

void ProgressButton::ApplyStyle()
{
    if (!style || !style->text_font)
        return;
    const ButtonStyle& s = *style;
    meshes[kNormal] = s.text_font->BuildTextMesh(text, 0, s.text_color);
    meshes[kHover] = s.text_font->BuildTextMesh(text, 0, s.text_color_active);
    meshes[kPressed] = s.text_font->BuildTextMesh(text, 0, s.text_color_pressed);
    if (s.tile)
        default_tile = s.tile;
    if (s.tile_active || s.tile)
        active_tile = s.tile_active ? s.tile_active : s.tile;
    if (s.tile_pressed || s.tile)
        pressed_tile = s.tile_pressed ? s.tile_pressed : s.tile;
    if (s.tile_disabled || s.tile)
        disabled_tile = s.tile_disabled ? s.tile_disabled : s.tile;
    if (s.size.x * s.size.x + s.size.y * s.size.y > 0) {
        rect.right = rect.left + s.size.x;
        rect.bottom = rect.top + s.size.y;
    }
    if (s.shadow)
        shadow_tile = s.shadow;
    if (s.switch_time1 != 0)
        switch1 = s.switch_time1;
    if (s.switch_time2 != 0)
        switch2 = s.switch_time2;
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    const math::Vector2* adjust[3] = {&s.text_adjust, &s.text_adjust_active, &s.text_adjust_pressed};
    for (int n = 0; n < 3; ++n) {
        const float mesh_w = meshes[n] ? meshes[n]->GetWidth() : 0;
        const float mesh_h = meshes[n] ? meshes[n]->GetHeight() : 0;
        offsets[n] = math::Vector2((width - mesh_w) * 0.5f + adjust[n]->x, (height - mesh_h) * 0.5f + adjust[n]->y);
    }
}

const core::ptr<render::TextMesh>& ProgressButton::GetMesh(int32_t for_state) const
{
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
    if (fade_time == 0)
        return elapsed > 0 ? 1.0f : 0.0f;
    return float(elapsed) / float(fade_time);
}

void ProgressButton::DrawPicture(int32_t for_state)
{
    const core::ptr<render::Tile>& tile =
        for_state == kHover ? active_tile : for_state == kPressed ? pressed_tile : default_tile;
    if (tile)
        renderer->DrawTile(rect, *tile);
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
    if (shadow_tile)
        renderer->DrawTile(rect, *shadow_tile);
    renderer->PushColor();
    if (!enabled && disabled_tile) {
        renderer->DrawTile(rect, *disabled_tile);
        renderer->PopColor();
        EndDraw();
        return;
    }
    float fraction = 1.0f;
    if (state != previous_state) {
        const uint32_t fade_time = state == kNormal ? switch1 : state == kHover ? switch2 : 0;
        fraction = FadeFraction(Now() - change_time, fade_time);
        if (fraction >= 1.0f)
            previous_state = state;
    }
    if (fraction < 1.0f) {
        renderer->MultiplyAlpha(1);
        DrawPicture(previous_state);
        renderer->ResetAlpha();
        renderer->MultiplyAlpha(fraction);
        DrawPicture(state);
        renderer->ResetAlpha();
    } else {
        renderer->MultiplyAlpha(1);
        DrawPicture(state);
        renderer->ResetAlpha();
    }
    if (has_text) {
        const math::Vector2& offset = GetOffset(state);
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left + offset.x, rect.top + offset.y, 0));
        renderer->SetFiltering(1);
        if (const core::ptr<render::TextMesh>& mesh = GetMesh(state))
            mesh->Draw(*renderer);
        renderer->PopWorld();
    }
    renderer->PopColor();
    EndDraw();
}

} // namespace gui
