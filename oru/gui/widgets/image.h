// A picture stretched over the window's rectangle (tag "image"): one tile,
// or a style's tile and size, drawn with a filtering mode of its own; a
// picture larger than one texture page is shown as the pieces of an atlas.
// Scripts swap the picture through the property "texture".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/core/value.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/rect.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace render {
class Atlas;
class ITexture;
}

namespace gui {

class Image : public DrawableWindow
{
public:
    struct Piece
    {
        math::Rect part;  // 0 to 1 of the image's width and height
        render::Tile tile;
    };

    explicit Image(const TiXmlElement* element);
    Image(const std::string& id, const math::Rect& rect, const core::ptr<render::ITexture>& texture);
    // Shares the given tile.
    Image(const std::string& id, const math::Rect& rect, const core::ptr<render::Tile>& tile);
    ~Image() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Load(const TiXmlElement* element);
    void Draw() override;

    // The tile keeps its uv rectangle and colour; nothing without a tile.
    void SetTexture(const core::ptr<render::ITexture>& texture);

    // The window property "texture": reads as nothing; a write shows the
    // whole named texture in opaque white.
    Value GetTextureProperty() const;
    void SetTextureProperty(const Value& value);

    const core::ptr<render::Tile>& GetTile() const { return tile; }
    int32_t GetFiltering() const { return filtering; }
    const std::vector<Piece>& GetPieces() const { return pieces; }
    const math::Rect& GetAtlasRegion() const { return atlas_region; }

protected:
    core::ptr<render::Tile> tile;
    int32_t filtering = 0;
    bool use_atlas = false;
    core::ptr<render::Atlas> atlas;
    math::Rect atlas_region;
    std::vector<Piece> pieces;

private:
    void AddTextureProperty();
};

} // namespace gui
