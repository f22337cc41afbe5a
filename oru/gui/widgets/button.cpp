#include "oru/gui/widgets/button.h"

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

core::ptr<render::Tile> TextureTile(const TiXmlElement* element, const char* attribute)
{
    const char* name = element->Attribute(attribute);
    if (name == nullptr)
        return {};
    return core::ptr<render::Tile>(new render::Tile(core::Singleton<render::TextureManager>::Instance()->Get(name)));
}

} // namespace

Button::Button(const TiXmlElement* element) : ClickableWindow(element)
{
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

const core::ptr<render::Tile>& Button::GetStateTile(int32_t pointer_state) const
{
    switch (pointer_state) {
    case kHover:
        return active_tile;
    case kPressed:
        return pressed_tile;
    default:
        return default_tile;
    }
}

void Button::Load(const TiXmlElement* element)
{
    has_text = false;
    if (core::ptr<render::Tile> t = TextureTile(element, "default"))
        default_tile = t;
    if (core::ptr<render::Tile> t = TextureTile(element, "active"))
        active_tile = t;
    if (core::ptr<render::Tile> t = TextureTile(element, "pressed"))
        pressed_tile = t;
    if (core::ptr<render::Tile> t = TextureTile(element, "disabled"))
        disabled_tile = t;
    if (core::ptr<render::Tile> t = TextureTile(element, "shadow"))
        shadow_tile = t;
    if (const char* value = element->Attribute("switch1"))
        switch1 = core::ToUInt(value);
    if (const char* value = element->Attribute("switch2"))
        switch2 = core::ToUInt(value);
    if (const char* key = element->Attribute("text")) {
        text = core::Singleton<gui::Localization>::Instance()->GetMessage(key);
        has_text = true;
    }
    if (style && style->text_font)
        ApplyStyle();
    else if (has_text)
        core::Singleton<core::Log>::Instance()->Printf("Error: button #%s has no font", id.c_str());
}

void Button::ApplyStyle()
{
    const ButtonStyle& s = *style;
    text_mesh[0] = s.text_font->BuildTextMesh(text, 0, s.text_color);
    text_mesh[1] = s.text_font->BuildTextMesh(text, 0, s.text_color_active);
    text_mesh[2] = s.text_font->BuildTextMesh(text, 0, s.text_color_pressed);
    if (s.tile)
        default_tile = s.tile;
    const core::ptr<render::Tile>* variants[] = {&s.tile_active, &s.tile_pressed, &s.tile_disabled};
    core::ptr<render::Tile>* looks[] = {&active_tile, &pressed_tile, &disabled_tile};
    for (int i = 0; i < 3; ++i) {
        const core::ptr<render::Tile>& taken = *variants[i] ? *variants[i] : s.tile;
        if (taken)
            *looks[i] = taken;
    }
    if (s.size.x * s.size.x + s.size.y * s.size.y > 0)
        rect.SetSize(s.size.x, s.size.y);
    if (s.shadow)
        shadow_tile = s.shadow;
    if (s.switch_time1 != 0)
        switch1 = s.switch_time1;
    if (s.switch_time2 != 0)
        switch2 = s.switch_time2;
    // A state without a mesh has no label to place: its offset alone.
    const math::Vector2* adjust[] = {&s.text_adjust, &s.text_adjust_active, &s.text_adjust_pressed};
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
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
    const uint32_t fade = state == kNormal ? switch1 : state == kHover ? switch2 : 0;
    const uint32_t elapsed = now - change_time;
    // No fade time: the new look shows from the first moment after the change.
    if (fade == 0)
        return elapsed == 0 ? 0.0f : 1.0f;
    return float(double(elapsed) / double(fade));
}

void Button::DrawTileIfAny(const core::ptr<render::Tile>& tile)
{
    if (tile && renderer != nullptr)
        renderer->DrawTile(rect, *tile);
}

void Button::Draw()
{
    if (!BeginDraw())
        return;
    // Without a renderer nothing shows, but a fade still ends on time.
    render::IRender* const r = renderer;
    if (r != nullptr)
        r->SetBlendMode(1);
    DrawTileIfAny(shadow_tile);
    if (r != nullptr)
        r->PushColor();
    if (!enabled && disabled_tile) {
        DrawTileIfAny(disabled_tile);
        if (r != nullptr)
            r->PopColor();
        EndDraw();
        return;
    }
    bool faded = false;
    if (state != previous_state) {
        const float ratio = FadeRatio(core::GameTime());
        if (ratio >= 1.0f) {
            previous_state = state;
        } else if (r != nullptr) {
            r->MultiplyAlpha(1.0f);
            DrawTileIfAny(GetStateTile(previous_state));
            r->ResetAlpha();
            r->MultiplyAlpha(ratio);
            DrawTileIfAny(GetStateTile(state));
            r->ResetAlpha();
            faded = true;
        }
    }
    if (!faded && r != nullptr) {
        r->MultiplyAlpha(1.0f);
        DrawTileIfAny(GetStateTile(state));
        r->ResetAlpha();
    }
    if (has_text && r != nullptr) {
        const size_t i = Index(state);
        r->PushWorld();
        r->MultiplyWorld(math::Matrix::Translation(rect.left + text_pos[i].x, rect.top + text_pos[i].y, 0));
        r->SetFiltering(1);
        if (text_mesh[i])
            text_mesh[i]->Draw(*r);
        r->PopWorld();
    }
    if (r != nullptr)
        r->PopColor();
    EndDraw();
}

} // namespace gui
