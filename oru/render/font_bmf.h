// The bitmap font: one picture holding the glyphs and an XML description of
// where each glyph lies, how it is offset, how far it advances and how
// pairs of glyphs are kerned. Reads the glyph lists of the "symbol" files
// and the BMFont export ("common", "chars", "char", "kernings", "kerning"),
// mixed as they come.
//
//   const std::string name = "data/fonts/title.xml";
//   core::ptr<render::IFont> font(new render::FontBMF(loader->Open(name), name));
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"
#include "oru/render/i_font.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace io {
class IStream;
}

namespace render {

class FontBMF : public IFont
{
public:
    static constexpr int kCodes = 256;

    // Where one byte of a text is drawn: its corners in pixels (whole
    // pixels less half a pixel) and its uv in the bound texture.
    struct Placement {
        math::Rect position;
        math::Rect uv;
    };
    struct Layout {
        std::vector<Placement> glyphs;
        math::Vector2 size;
    };

    // Never fails: an unusable description gives a font without glyphs. The
    // data name is the one the description was opened by; its picture is
    // named beside it.
    FontBMF(const core::ptr<io::IStream>& stream, const std::string& dataName);

    // Without a picture the glyphs' own uv is used and nothing is textured.
    core::ptr<TextMesh> BuildTextMesh(const std::string& text, int size,
                                      const math::Color& color) override;
    float MeasureWidth(const std::string& text) const override;
    // The placement BuildTextMesh writes into its vertices.
    Layout LayOut(const std::string& text) const;
    const Tile& GetGlyph(char c) const override;
    ITexture* GetTexture() const override;
    const Tile& GetGlyphTile(char c) const override;

    // The glyph's size in pixels at the origin.
    const math::Rect& GetQuad(uint8_t code) const { return quads[code]; }
    const math::Vector2& GetOffset(uint8_t code) const { return offsets[code]; }
    float GetAdvance(uint8_t code) const { return advances[code]; }
    float GetKerning(uint8_t previous, uint8_t current) const { return kerning[previous][current]; }
    float GetSize() const { return size; }

private:
    enum class Dialect { Symbol, Char };

    void Load(const core::ptr<io::IStream>& stream, const std::string& dataName);
    void ReadElements(const TiXmlElement* root);
    void ReadGlyph(const TiXmlElement* element, Dialect dialect);
    // "code1", "code2", "value" (when allowed), else "first", "second", "amount".
    void ReadKerning(const TiXmlElement* element, bool codeForm);
    // A size from the file into target; 0 would divide every glyph by nothing.
    bool SetSize(const char* text, const char* attribute, float& target);

    core::ptr<ITexture> texture;
    std::array<Tile, kCodes> glyphs;
    std::array<math::Rect, kCodes> quads;
    std::array<math::Vector2, kCodes> offsets;
    std::array<float, kCodes> advances{};
    std::array<std::array<float, kCodes>, kCodes> kerning{};
    float defaultKerning = 0.0f;
    // The picture's width, and its height when the description gives one
    // ("scaleH"); without it the picture is taken as square.
    float size = 512.0f;
    std::optional<float> pageHeight;
};

}  // namespace render
