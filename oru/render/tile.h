// The unit of everything drawn from a picture: a texture, the part of it to
// show and a colour to tint it with.
#pragma once

#include "oru/core/ptr.h"
#include "oru/math/color.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace render {

class ITexture;

// Value semantics: a copy shares the texture and copies the rest.
class Tile
{
public:
    Tile();
    explicit Tile(const core::ptr<ITexture>& texture);
    Tile(const core::ptr<ITexture>& texture, const math::Rect& uv);
    Tile(const core::ptr<ITexture>& texture, const math::Color& color);
    Tile(const core::ptr<ITexture>& texture, const math::Rect& uv, const math::Color& color);
    // The attributes "color" and "texture" and the child "rect".
    explicit Tile(const TiXmlElement* element);

    // Back to the defaults, then the element as the constructor reads it.
    void Load(const TiXmlElement* element);

    void SetTexture(const core::ptr<ITexture>& texture);
    // A new handle; empty when the tile has no texture.
    core::ptr<ITexture> GetTexture() const;
    void SetColor(const math::Color& color);

    // The part of the picture to draw, in 0-to-1 picture units.
    math::Rect uv;
    // Multiplies the texture's colours.
    math::Color color;
    core::ptr<ITexture> texture;
};

}  // namespace render
