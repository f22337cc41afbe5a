/*
 * Holds the per-state pictures, shadow, fade times and caption shared by button widgets. Load
 * fills them from element attributes; TakeStyle then lays a style's non-empty fields over them and
 * returns the caption meshes in three colours. At draw time, StateTile picks the picture for a
 * state, DrawPictures draws the previous picture whole and the current one at alpha fraction,
 * FadeFraction turns elapsed time into that fraction, and DrawCaption places a mesh relative to
 * the rectangle.
 */
#include "oru/gui/widgets/button_look.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/button_style.h"
#include "oru/math/matrix.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile.h"
#include "oru/xml/localization.h"

namespace gui {
namespace {

// An absent attribute leaves the tile as it was.
void LoadPicture(const TiXmlElement* element, const char* attribute, core::ptr<render::Tile>& tile)
{
    if (const char* name = element->Attribute(attribute))
        tile = core::ptr<render::Tile>(new render::Tile(core::Singleton<render::TextureManager>::Instance()->Get(name)));
}

} // namespace

void ButtonLook::Load(const TiXmlElement* element)
{
    LoadPicture(element, "default", default_tile);
    LoadPicture(element, "active", active_tile);
    LoadPicture(element, "pressed", pressed_tile);
    LoadPicture(element, "disabled", disabled_tile);
    LoadPicture(element, "shadow", shadow_tile);
    if (const char* value = element->Attribute("switch1"))
        switch1 = core::ToUInt(value);
    if (const char* value = element->Attribute("switch2"))
        switch2 = core::ToUInt(value);
    if (const char* key = element->Attribute("text")) {
        text = core::Singleton<gui::Localization>::Instance()->GetMessage(key);
        has_text = true;
    }
}

std::array<core::ptr<render::TextMesh>, 3> ButtonLook::TakeStyle(const ButtonStyle& s)
{
    // The caller checks that text_font is set; the meshes are built from the text that Load
    // translated.
    const std::array<core::ptr<render::TextMesh>, 3> meshes = {
        s.text_font->BuildTextMesh(text, 0, s.text_color), s.text_font->BuildTextMesh(text, 0, s.text_color_active),
        s.text_font->BuildTextMesh(text, 0, s.text_color_pressed)};
    if (s.tile)
        default_tile = s.tile;
    // A state the style gives no picture of takes its plain tile.
    const core::ptr<render::Tile>* variants[] = {&s.tile_active, &s.tile_pressed, &s.tile_disabled};
    core::ptr<render::Tile>* looks[] = {&active_tile, &pressed_tile, &disabled_tile};
    for (int i = 0; i < 3; ++i) {
        // Example: a style with a tile but no tile_pressed gives pressed_tile the plain tile. If
        // the style has neither, pressed_tile keeps the one from the attributes.
        const core::ptr<render::Tile>& taken = *variants[i] ? *variants[i] : s.tile;
        if (taken)
            *looks[i] = taken;
    }
    if (s.shadow)
        shadow_tile = s.shadow;
    // A zero fade time in the style keeps the attribute's value.
    if (s.switch_time1 != 0)
        switch1 = s.switch_time1;
    if (s.switch_time2 != 0)
        switch2 = s.switch_time2;
    return meshes;
}

const core::ptr<render::Tile>& ButtonLook::StateTile(int32_t state) const
{
    switch (state) {
    case 1:
        return active_tile;
    case 2:
        return pressed_tile;
    default:
        return default_tile;
    }
}

uint32_t ButtonLook::FadeTime(int32_t state) const
{
    // State 0 fades in over switch1 and state 1 over switch2. Any other state, pressed included,
    // gets 0, so it appears at once.
    return state == 0 ? switch1 : state == 1 ? switch2 : 0;
}

void ButtonLook::DrawPictures(render::IRender& renderer, const math::Rect& rect, int32_t previous, int32_t state,
                              float fraction) const
{
    const auto draw = [&](const core::ptr<render::Tile>& tile) {
        if (tile)
            renderer.DrawTile(rect, *tile);
    };
    renderer.MultiplyAlpha(1.0f);
    // With fraction 0 the new picture is drawn fully transparent, so only the old one shows.
    if (fraction < 1.0f) {
        draw(StateTile(previous));
        renderer.ResetAlpha();
        renderer.MultiplyAlpha(fraction);
    }
    draw(StateTile(state));
    renderer.ResetAlpha();
}

float FadeFraction(uint32_t elapsed, uint32_t fade_time)
{
    // At elapsed 0 the fraction is 0, so even an instant change keeps the old picture for that one
    // frame.
    if (fade_time == 0)
        return elapsed > 0 ? 1.0f : 0.0f;
    // Example: 150 of 300 ms gives 0.5; 450 ms gives 1.5. The result is not clamped, so callers
    // test for >= 1.
    return float(double(elapsed) / double(fade_time));
}

void DrawCaption(render::IRender& renderer, const math::Rect& rect, const math::Vector2& offset,
                 const core::ptr<render::TextMesh>& mesh)
{
    renderer.PushWorld();
    renderer.MultiplyWorld(math::Matrix::Translation(rect.left + offset.x, rect.top + offset.y, 0));
    renderer.SetFiltering(1);
    // With no mesh, only the transform is pushed and popped.
    if (mesh)
        mesh->Draw(renderer);
    renderer.PopWorld();
}

} // namespace gui
