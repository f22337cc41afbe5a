/*
 * Measures and draws bitmap text for the render facade. Each byte of the string picks a glyph tile
 * from the font, and that tile's uv rectangle, scaled by size * 16, gives the glyph's drawn box.
 * MeasureText sums the box widths. DrawText uses that sum to shift the start left for right or
 * centred alignment, then hands the glyphs one by one to the installed renderer, advancing by each
 * box's width. The other DrawText overloads forward to the x, y and std::string one.
 */
#include "oru/render/render.h"

#include "oru/render/i_font.h"
#include "oru/render/tile.h"

namespace render {
namespace {

// The glyph's uv rectangle moved to the origin and scaled to the text size.
math::Rect GlyphBox(const Tile& glyph, float scale)
{
    const math::Rect& uv = glyph.uv;
    return math::Rect(0.0f, 0.0f, (uv.right - uv.left) * scale, (uv.bottom - uv.top) * scale);
}

} // namespace

float Render::MeasureText(IFont* font, float size, const std::string& text) const
{
    if (font == nullptr)
        return 0.0f;
    // For example, size 2 and a glyph uv width of 0.0625 give a box 2 * 16 * 0.0625 = 2 units
    // wide.
    const float scale = size * 16.0f;
    float width = 0.0f;
    for (char c : text) {
        math::Rect box = GlyphBox(font->GetGlyph(c), scale);
        width += box.right - box.left;
    }
    return width;
}

void Render::DrawText(IFont* font, float size, float x, float y, const std::string& text, const math::Color& color,
                      int alignment)
{
    if (font == nullptr || implementation_ == nullptr)
        return;
    ITexture* texture = font->GetTexture();
    float offset = 0.0f;
    if (alignment == kAlignRight)
        offset = -MeasureText(font, size, text);
    else if (alignment == kAlignCenter)
        offset = -MeasureText(font, size, text) * 0.5f;
    const float scale = size * 16.0f;
    for (char c : text) {
        const Tile& glyph = font->GetGlyph(c);
        math::Rect box = GlyphBox(glyph, scale);
        // The box's top left lands at the advance so far, with y as the box's top.
        box.Offset(x + offset, y);
        implementation_->DrawTexture(box, color, texture, glyph.uv);
        offset += box.right - box.left;
    }
}

void Render::DrawText(IFont* font, float size, const math::Vector2& position, const std::string& text,
                      const math::Color& color, int alignment)
{
    DrawText(font, size, position.x, position.y, text, color, alignment);
}

void Render::DrawText(IFont* font, float size, float x, float y, const char* text, const math::Color& color,
                      int alignment)
{
    // A null text becomes an empty string and draws nothing.
    DrawText(font, size, x, y, std::string(text != nullptr ? text : ""), color, alignment);
}

void Render::DrawText(IFont* font, float size, const math::Vector2& position, const char* text,
                      const math::Color& color, int alignment)
{
    DrawText(font, size, position.x, position.y, text, color, alignment);
}

} // namespace render
