/*
 * Builds tiles from code or from an XML element; textures named in XML come from the shared
 * texture manager, so equal names share one texture.
 */
#include "oru/render/tile.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/render/texture_manager.h"

namespace render {

namespace {

// The default tint, leaving the texture's colours unchanged.
constexpr math::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

Tile::Tile() : uv(math::Rect::Unit), color(kWhite) {}

Tile::Tile(const core::ptr<ITexture>& texture_) : uv(math::Rect::Unit), color(kWhite), texture(texture_)
{
}

Tile::Tile(const core::ptr<ITexture>& texture_, const math::Rect& uv_)
    : uv(uv_), color(kWhite), texture(texture_)
{
}

Tile::Tile(const core::ptr<ITexture>& texture_, const math::Color& color_)
    : uv(math::Rect::Unit), color(color_), texture(texture_)
{
}

Tile::Tile(const core::ptr<ITexture>& texture_, const math::Rect& uv_, const math::Color& color_)
    : uv(uv_), color(color_), texture(texture_)
{
}

Tile::Tile(const TiXmlElement* element) : Tile()
{
    Load(element);
}

void Tile::Load(const TiXmlElement* element)
{
    *this = Tile();
    // After the reset, a null element leaves the default tile, and attributes the element lacks
    // keep their defaults rather than earlier values.
    if (element == nullptr)
        return;
    if (const char* text = element->Attribute("color"))
        color = math::Color::FromHex(text);
    // Asked through the cache each time, so tiles loaded with the same name share one texture.
    if (const char* name = element->Attribute("texture"))
        texture = core::Singleton<TextureManager>::Instance()->Get(name);
    // An empty "rect" gives an empty rectangle, not the whole picture.
    if (const TiXmlElement* rect = element->FirstChildElement("rect"))
        uv = math::Rect(rect);
}

void Tile::SetTexture(const core::ptr<ITexture>& texture_)
{
    texture = texture_;
}

core::ptr<ITexture> Tile::GetTexture() const
{
    return texture;
}

void Tile::SetColor(const math::Color& color_)
{
    color = color_;
}

}  // namespace render
