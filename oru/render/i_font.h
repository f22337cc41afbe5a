// What text drawing needs of a font: glyph tiles, the texture and meshes of
// whole strings.
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/math/color.h"

namespace render {

class ITexture;
class TextMesh;
class Tile;

class IFont
{
public:
    virtual ~IFont() = default;

    // Six vertices per byte of the text, all in the colour. The size is the
    // caller's text size; a bitmap font draws at its own size.
    virtual core::ptr<TextMesh> BuildTextMesh(const std::string& text, int size,
                                              const math::Color& color) = 0;
    // The pen position after the last byte.
    virtual float MeasureWidth(const std::string& text) const = 0;
    // The glyph of the byte taken as unsigned (0 to 255).
    virtual const Tile& GetGlyph(char c) const = 0;
    // Not owned by the caller; null when the font has no picture.
    virtual ITexture* GetTexture() const = 0;
    virtual const Tile& GetGlyphTile(char c) const = 0;

protected:
    IFont() = default;
};

}  // namespace render
