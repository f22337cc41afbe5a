/*
 * A check box that draws one picture per pointer state and overlays a checkmark when checked. Its
 * four tiles come either from element attributes through the texture cache or from textures handed
 * to the second constructor. Draw picks the hover, pressed or default tile from state, then adds
 * the checkmark tile when checked is 1.
 */
#include "oru/gui/widgets/checkbox.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_render.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile.h"

namespace gui {
namespace {

// The tile covers the whole texture.
core::ptr<render::Tile> WholeTexture(const core::ptr<render::ITexture>& texture)
{
    return core::ptr<render::Tile>(new render::Tile(texture));
}

} // namespace

Checkbox::Checkbox(const TiXmlElement* element) : CheckableWindow(element)
{
    Load(element);
}

Checkbox::Checkbox(const std::string& window_id, const math::Rect& area,
                   const core::ptr<render::ITexture>& default_texture, const core::ptr<render::ITexture>& active_texture,
                   const core::ptr<render::ITexture>& pressed_texture,
                   const core::ptr<render::ITexture>& checkmark_texture)
    : CheckableWindow(window_id, area)
{
    // Each tile is built whatever texture is passed in.
    default_tile = WholeTexture(default_texture);
    active_tile = WholeTexture(active_texture);
    pressed_tile = WholeTexture(pressed_texture);
    checkmark_tile = WholeTexture(checkmark_texture);
}

Checkbox::~Checkbox()
{
    checkmark_tile.reset();
    pressed_tile.reset();
    active_tile.reset();
    default_tile.reset();
}

Window* Checkbox::Create(const TiXmlElement* element)
{
    return new Checkbox(element);
}

void Checkbox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("checkbox", &Checkbox::Create);
}

void Checkbox::Load(const TiXmlElement* element)
{
    // An absent attribute leaves its tile empty, and Draw then skips that picture.
    const std::pair<const char*, core::ptr<render::Tile>*> looks[] = {
        {"default", &default_tile}, {"active", &active_tile}, {"pressed", &pressed_tile}, {"checkmark", &checkmark_tile}};
    for (const auto& [attribute, field] : looks)
        if (const char* name = element->Attribute(attribute))
            *field = WholeTexture(core::Singleton<render::TextureManager>::Instance()->Get(name));
}

void Checkbox::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        const core::ptr<render::Tile>& picture =
            state == kHover ? active_tile : state == kPressed ? pressed_tile : default_tile;
        if (picture)
            renderer->DrawTile(rect, *picture);
        // Only a checked value of exactly 1 draws the mark.
        if (checked == 1 && checkmark_tile)
            renderer->DrawTile(rect, *checkmark_tile);
    }
    EndDraw();
}

} // namespace gui
