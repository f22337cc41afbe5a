// Both font description forms, the glyph lists ("symbol") and the BMFont
// export. Property: the layout's width and the measured width agree.
#include "fuzz/fuzz_support.h"
#include "oru/render/font_bmf.h"
#include "oru/render/texture_manager.h"

// Reads the font straight from the input stream, lays out and measures one fixed text, and checks
// that both answers agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader serves no files at all, so any texture the description names is not found.
    fuzz::ServeOnly({});
    {
        render::FontBMF font(fuzz::Stream(fuzz::Bytes(data, size), "data/fonts/f.xml"), "data/fonts/f.xml");
        std::string text;
        // All 256 byte values come first, so characters the font lacks are laid out and measured
        // as well.
        for (int c = 0; c < 256; ++c)
            text += char(c);
        text += "Hello, world";
        const render::FontBMF::Layout layout = font.LayOut(text);
        // One glyph per byte: 256 plus the 12 of the phrase gives 268.
        FUZZ_CHECK(layout.glyphs.size() == text.size());
        const float width = font.MeasureWidth(text);
        // A value differs from itself only when it is NaN, so two NaN widths also count as
        // agreeing.
        FUZZ_CHECK(layout.size.x == width || (layout.size.x != layout.size.x && width != width));
    }
    // The font has already gone with its block, so the texture manager is destroyed only after its
    // last user.
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<font filename=\"a.png\" size=\"256\" default_kerning=\"1\">"
        "<char id=\"65\" x=\"10\" y=\"20\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"9\"/>"
        "<common scaleW=\"128\" scaleH=\"64\"/><chars><c id=\"66\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/></chars>"
        "<kernings><k first=\"65\" second=\"66\" amount=\"-2\"/></kernings></font>",
        "<font filename=\"b.png\"><symbol code=\"68\" x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>"
        "<kerning code1=\"68\" code2=\"69\" value=\"-5\"/></font>",
        "<font><char id=\"300\"/></font>",
    };
}
