/*
 * Draws a picture stretched over the window's rectangle. The picture is either one tile or, when
 * an atlas is named, the atlas pieces that cover the tile's uv region. Load picks the tile, the
 * filtering mode and the atlas; a style's tile and size override the element's. Draw sets the
 * renderer's filtering only for its own drawing and restores it afterwards. Every constructor
 * registers the "texture" property, whose setter replaces the tile with one for a named texture.
 */
#include "oru/gui/widgets/image.h"

#include <tinyxml.h>

#include "oru/core/property.h"
#include "oru/core/singleton.h"
#include "oru/gui/button_style.h"
#include "oru/gui/window_factory.h"
#include "oru/render/atlas.h"
#include "oru/render/i_render.h"
#include "oru/render/texture_manager.h"

namespace gui {

Image::Image(const TiXmlElement* element) : DrawableWindow(element)
{
    AddTextureProperty();
    Load(element);
}

Image::Image(const std::string& window_id, const math::Rect& area, const core::ptr<render::ITexture>& texture)
    : DrawableWindow(window_id, area), tile(new render::Tile(texture))
{
    AddTextureProperty();
}

Image::Image(const std::string& window_id, const math::Rect& area, const core::ptr<render::Tile>& shared)
    : DrawableWindow(window_id, area), tile(shared)
{
    AddTextureProperty();
}

Image::~Image()
{
    pieces.clear();
    atlas.reset();
    tile.reset();
}

Window* Image::Create(const TiXmlElement* element)
{
    return new Image(element);
}

void Image::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("image", &Image::Create);
}

void Image::AddTextureProperty()
{
    AddProperty("texture", new core::Property<Image>(this, &Image::GetTextureProperty, &Image::SetTextureProperty));
}

void Image::Load(const TiXmlElement* element)
{
    use_atlas = false;
    // The element's own tile is built first; a style, if present, replaces it below.
    tile = core::ptr<render::Tile>(new render::Tile(element));
    filtering = 0;
    // Only "point", "linear" and "anisotropic" map to 1, 2 and 3. Any other word leaves 0.
    if (const char* mode = element->Attribute("filtering")) {
        const std::string word = mode;
        if (word == "point")
            filtering = 1;
        else if (word == "linear")
            filtering = 2;
        else if (word == "anisotropic")
            filtering = 3;
    }
    // The style's tile is shared, never changed here (see SetTexture).
    if (style) {
        tile = style->tile;
        rect.SetSize(style->size.x, style->size.y);
    }
    if (const char* file = element->Attribute("atlas")) {
        use_atlas = true;
        atlas = core::ptr<render::Atlas>(new render::Atlas());
        atlas->Load(file);
        if (tile) {
            // The atlas is asked for the region of the tile's uv rectangle. Each piece keeps its
            // place as fractions of the image, which Draw scales to the rectangle.
            render::Atlas::Region region = atlas->GetRegion(tile->uv);
            atlas_region = region.rect;
            for (const render::Atlas::Piece& piece : region.pieces)
                pieces.push_back(Piece{piece.rect, piece.tile});
        }
    }
}

void Image::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        // The previous mode is read so it can be put back. When it already matches, neither
        // SetFiltering call is made.
        const int previous = renderer->GetFiltering();
        if (previous != filtering)
            renderer->SetFiltering(filtering);
        const float w = rect.right - rect.left;
        const float h = rect.bottom - rect.top;
        if (use_atlas) {
            // Each piece's part is a fraction of the window: with rect.left 0, width 200 and
            // part.left 0.5, the piece starts at x 100.
            for (const Piece& piece : pieces)
                renderer->DrawTile(math::Rect(rect.left + w * piece.part.left, rect.top + h * piece.part.top,
                                              rect.left + w * piece.part.right, rect.top + h * piece.part.bottom),
                                   piece.tile);
        } else if (tile) {
            renderer->DrawTile(rect, *tile);
        }
        if (previous != filtering)
            renderer->SetFiltering(previous);
    }
    EndDraw();
}

void Image::SetTexture(const core::ptr<render::ITexture>& texture)
{
    if (!tile)
        return;
    // The tile may be a style's or a caller's, shared with other windows:
    // this image changes its own copy only.
    tile = core::ptr<render::Tile>(new render::Tile(*tile));
    tile->SetTexture(texture);
}

Value Image::GetTextureProperty() const
{
    // Reading "texture" always gives an empty Value; only writes have an effect.
    return Value();
}

void Image::SetTextureProperty(const Value& value)
{
    const std::string name = value.ToString();
    core::ptr<render::ITexture> texture = core::Singleton<render::TextureManager>::Instance()->Get(name);
    // The new tile replaces the old one outright. Unlike SetTexture, the previous uv rectangle and
    // colour are not carried over.
    tile = core::ptr<render::Tile>(new render::Tile(texture));
}

} // namespace gui
