/*
 * Tests the bitmap font reader. An XML description read from a stream under a data name gives each
 * character a glyph tile whose uv is divided by a page size, plus a quad, offset, advance and
 * kerning pairs. LayOut and MeasureWidth place text from these. Pictures load through the
 * TextureManager singleton, which is destroyed after each test. No renderer exists here, so the
 * picture never loads and captured log lines are checked instead. Also tests math::Round, which
 * the layout uses.
 */
#include "oru/render/font_bmf.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/io/memory_stream.h"
#include "oru/math/round.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile.h"
#include "tests/support/log_capture.h"

namespace {

using math::Rect;

class FontBMFTest : public ::testing::Test {
protected:
    void TearDown() override { core::Singleton<render::TextureManager>::Destroy(); }

    // A font read from the text as if it were opened by that data name from
    // the file of that path.
    static std::unique_ptr<render::FontBMF> Font(const std::string& xml,
                                                 const std::string& name = "data/fonts/f.xml",
                                                 const std::string& path = "")
    {
        auto* stream = new io::MemoryStream(xml);
        // The stream gets the file path when one is given, and the font separately gets the data
        // name. This lets a test tell them apart.
        stream->SetName(path.empty() ? name : path);
        return std::make_unique<render::FontBMF>(core::ptr<io::IStream>(stream), name);
    }

    test_support::LogCapture log;
};

void ExpectGlyphRect(const Rect& got, const Rect& want, const std::string& what = "")
{
    EXPECT_FLOAT_EQ(got.left, want.left) << what;
    EXPECT_FLOAT_EQ(got.top, want.top) << what;
    EXPECT_FLOAT_EQ(got.right, want.right) << what;
    EXPECT_FLOAT_EQ(got.bottom, want.bottom) << what;
}

TEST(Round, HalvesGoDown)
{
    const struct {
        float x, want;
    } cases[] = {{2.5f, 2.0f}, {-2.5f, -3.0f}, {10.5f, 10.0f}, {10.6f, 11.0f}, {-0.2f, 0.0f}, {3.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(math::Round(c.x), c.want) << c.x;
}

TEST_F(FontBMFTest, PictureIsFoundBesideTheDescription)
{
    Font(R"(<font filename="a.png"/>)");
    EXPECT_TRUE(log.Contains("Loading font bitmap from: data/fonts/a.png"));
    // A data name without a folder leaves the picture name bare.
    Font(R"(<font filename="b.png"/>)", "plain.xml");
    EXPECT_TRUE(log.Contains("Loading font bitmap from: b.png"));
    // The folder of the data name, not of the file a localised folder gave.
    Font(R"(<font filename="c.png"/>)", "data/fonts/f.xml", "/home/p/loc/data/fonts/f.xml");
    EXPECT_TRUE(log.Contains("Loading font bitmap from: data/fonts/c.png"));
    Font(R"(<font filename="d.png"/>)", "data/fonts/f.xml", "loc/data/fonts/f.xml");
    EXPECT_TRUE(log.Contains("Loading font bitmap from: data/fonts/d.png"));
    // No renderer here, so no picture.
    EXPECT_TRUE(log.Contains("Error: font texture is not properly loaded"));
}

TEST_F(FontBMFTest, GlyphRectanglesBecomeUvAndQuads)
{
    // size="256" is the divisor, so A's x 10 to 18 becomes 10/256 to 18/256. The common element
    // later changes it to 128 for the chars that follow.
    const auto font = Font(R"(<font filename="a.png" size="256">
        <char id="65" x="10" y="20" width="8" height="12" xoffset="1" yoffset="2" xadvance="9"/>
        <char id="66" x="5" y="5" width="1" height="1"/>
        <common scaleW="128"/>
        <chars><anything id="67" x="10" y="20" width="8" height="12"/></chars>
        <symbol code="68" x="0" y="0" w="16" h="16" xoffset="5" xadvance="7"/>
      </font>)");
    const render::Tile& a = font->GetGlyph('A');
    ExpectGlyphRect(a.uv, Rect(10 / 256.0f, 20 / 256.0f, 18 / 256.0f, 32 / 256.0f), "A uv");
    ExpectGlyphRect(font->GetQuad('A'), Rect(0, 0, 8, 12), "A quad");
    EXPECT_EQ(font->GetOffset('A'), math::Vector2(1, 2));
    EXPECT_EQ(font->GetAdvance('A'), 9.0f);

    // A 1 by 1 glyph gets a zero uv.
    ExpectGlyphRect(font->GetGlyph('B').uv, Rect::Zero, "1 by 1 glyph");
    // Inside "chars", an element of any name is read as a char.
    ExpectGlyphRect(font->GetGlyph('C').uv, Rect(10 / 128.0f, 20 / 128.0f, 18 / 128.0f, 32 / 128.0f), "after scaleW");
    // The symbol dialect has no offsets or advances.
    ExpectGlyphRect(font->GetQuad('D'), Rect(0, 0, 16, 16), "D quad");
    EXPECT_EQ(font->GetOffset('D'), math::Vector2(0, 0));
    EXPECT_EQ(font->GetAdvance('D'), 0.0f);
    // Both calls return the same tile object.
    EXPECT_EQ(&font->GetGlyphTile('A'), &font->GetGlyph('A'));
}

TEST_F(FontBMFTest, LayoutFollowsOffsetsAdvancesAndKerning)
{
    const std::string glyphs = R"(
        <char id="65" x="0" y="0" width="8" height="10" xoffset="2" xadvance="10"/>
        <char id="66" x="8" y="0" width="8" height="12" xoffset="2" xadvance="10"/>)";
    const auto plain = Font(R"(<font filename="a.png">)" + glyphs + "</font>");
    EXPECT_FLOAT_EQ(plain->MeasureWidth("AB"), 16.0f);
    const render::FontBMF::Layout ab = plain->LayOut("AB");
    ASSERT_EQ(ab.glyphs.size(), 2u);
    // The quads are shifted by -0.5: A's xoffset 2 gives a left of 1.5 and a top of -0.5. B's left
    // lies 8 past A's. The size is the measured width of 16 by the tallest height of 12.
    ExpectGlyphRect(ab.glyphs[0].position, Rect(1.5f, -0.5f, 9.5f, 9.5f), "A");
    ExpectGlyphRect(ab.glyphs[1].position, Rect(9.5f, -0.5f, 17.5f, 11.5f), "B");
    EXPECT_EQ(ab.size, math::Vector2(16, 12));

    // Kerning moves the later glyph only; the width stays.
    const auto kerned = Font(R"(<font filename="a.png">)" + glyphs +
                             R"(<kerning first="65" second="66" amount="-3"/></font>)");
    // An amount of -3 moves B from 9.5 to 6.5. The reversed pair BA has no entry, so it is
    // unchanged.
    ExpectGlyphRect(kerned->LayOut("AB").glyphs[1].position, Rect(6.5f, -0.5f, 14.5f, 11.5f), "kerned B");
    ExpectGlyphRect(kerned->LayOut("BA").glyphs[1].position, Rect(9.5f, -0.5f, 17.5f, 9.5f), "unkerned pair");
    EXPECT_FLOAT_EQ(kerned->MeasureWidth("AB"), 16.0f);
    EXPECT_EQ(kerned->LayOut("AB").size.x, 16.0f);
}

TEST_F(FontBMFTest, CornersRoundHalvesDown)
{
    const auto font = Font(R"(<font filename="a.png">
        <char id="49" width="10.5" height="10.6" xadvance="1"/></font>)");
    // Corners go through Round before the -0.5 shift: 10.5 rounds to 10, giving 9.5, and 10.6
    // rounds to 11, giving 10.5.
    ExpectGlyphRect(font->LayOut("1").glyphs[0].position, Rect(-0.5f, -0.5f, 9.5f, 10.5f));
}

TEST_F(FontBMFTest, UndefinedAndEmptyTextTakeNoRoom)
{
    const auto font = Font(R"(<font filename="a.png"><char id="65" width="4" height="4" xadvance="5"/></font>)");
    ExpectGlyphRect(font->GetQuad('z'), Rect::Zero);
    EXPECT_EQ(font->GetAdvance('z'), 0.0f);
    const render::FontBMF::Layout layout = font->LayOut("AzA");
    // The undefined z sits at the pen position after A with zero area. The width of 10 comes from
    // the two A's alone.
    ExpectGlyphRect(layout.glyphs[1].position, Rect(4.5f, -0.5f, 4.5f, -0.5f), "no area");
    EXPECT_EQ(layout.size.x, 10.0f);

    const render::FontBMF::Layout empty = font->LayOut("");
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_EQ(empty.size, math::Vector2(0, 0));
    EXPECT_EQ(font->MeasureWidth(""), 0.0f);
}

TEST_F(FontBMFTest, HighBytesIndexAsUnsigned)
{
    const auto font = Font(R"(<font filename="a.png" size="100">
        <char id="233" x="10" y="0" width="10" height="10"/><char id="300" width="50" height="50"/></font>)");
    // 0xE9 is read as 233, not as a negative index. x 10 to 20 over size 100 gives 0.1 to 0.2.
    ExpectGlyphRect(font->GetGlyph(static_cast<char>(0xE9)).uv, Rect(0.1f, 0, 0.2f, 0.1f));
    // An id of 300 does not fit a byte, so nothing is defined, including at 300 & 0xFF.
    ExpectGlyphRect(font->GetQuad(300 & 0xFF), Rect::Zero, "code 300 defines nothing");
}

TEST_F(FontBMFTest, KerningForms)
{
    const auto font = Font(R"(<font filename="a.png" default_kerning="1.5">
        <kerning code1="65" code2="66" value="-1"/>
        <kerning code1="66" code2="67" first="66" second="67" amount="-2"/>
        <kerning code1="67" first="67" second="68" amount="-4"/>
        <kernings><k first="68" second="69" amount="-5"/><k code1="69" code2="70" value="-6"/></kernings>
        <kerning first="300" second="65" amount="-7"/>
      </font>)");
    // The code1/code2/value form is read.
    EXPECT_EQ(font->GetKerning('A', 'B'), -1.0f);
    // When both forms are present without a value attribute, the amount -2 is used.
    EXPECT_EQ(font->GetKerning('B', 'C'), -2.0f);
    // Without code2, the first/second form is used.
    EXPECT_EQ(font->GetKerning('C', 'D'), -4.0f);
    // Inside "kernings", the first/second form is read.
    EXPECT_EQ(font->GetKerning('D', 'E'), -5.0f);
    EXPECT_EQ(font->GetKerning('E', 'F'), 1.5f);  // the code form is not read in "kernings"
    // The pair with 300 is dropped, so the default_kerning of 1.5 answers, as for any pair without
    // an entry.
    EXPECT_EQ(font->GetKerning(300 & 0xFF, 'A'), 1.5f);
}

TEST_F(FontBMFTest, UnusableDescriptionsGiveAFontWithoutGlyphs)
{
    const struct {
        const char* xml;
        // Cases: malformed text, empty text, a root other than "font", a font without a filename,
        // a DOCTYPE, and chars without id. Each leaves 'A' undefined and no texture. The last case
        // expects no particular line.
        const char* line;  // expected log text, or empty
    } cases[] = {
        {"<font filename=\"a.png\"><char id=\"65\" width=\"4\"></font>", "Error loading font: data/fonts/f.xml : "},
        {"", "Error loading font: data/fonts/f.xml : "},
        {"<glyphs filename=\"a.png\"><char id=\"65\" width=\"4\" height=\"4\"/></glyphs>",
         "Error: font data/fonts/f.xml names no picture"},
        {"<font><char id=\"65\" width=\"4\" height=\"4\"/></font>", "Error: font data/fonts/f.xml names no picture"},
        {"<!DOCTYPE font [ <!ELEMENT font ANY> ]><font filename=\"a.png\"/>", "Error loading font: data/fonts/f.xml : "},
        {"<font filename=\"a.png\"><char width=\"4\" height=\"4\"/><symbol x=\"1\"/></font>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        log.Clear();
        const auto font = Font(c.xml);
        ExpectGlyphRect(font->GetQuad('A'), Rect::Zero);
        EXPECT_EQ(font->GetTexture(), nullptr);
        if (*c.line != '\0') {
            EXPECT_TRUE(log.ContainsText(c.line));
        }
    }

    log.Clear();
    // A null stream logs "definition is empty", and the font measures everything as 0.
    render::FontBMF none{core::ptr<io::IStream>(), "data/fonts/none.xml"};
    EXPECT_TRUE(log.Contains("Error: definition is empty"));
    EXPECT_EQ(none.MeasureWidth("abc"), 0.0f);
}

TEST_F(FontBMFTest, VerticalCoordinatesFollowThePageHeight)
{
    const auto font = Font(R"(<font filename="a.png">
        <common scaleW="256" scaleH="64"/>
        <char id="65" x="16" y="32" width="8" height="16"/>
        <common scaleH="0"/>
        <char id="66" x="16" y="32" width="8" height="16"/>
        <common scaleW="128"/>
        <char id="67" x="16" y="32" width="8" height="16"/></font>)");
    // scaleH 64 divides y: 32/64 gives 0.5 and 48/64 gives 0.75.
    ExpectGlyphRect(font->GetGlyph('A').uv, Rect(16 / 256.0f, 0.5f, 24 / 256.0f, 0.75f), "256 by 64");
    // scaleH of 0 is refused and logged, and 64 stays.
    ExpectGlyphRect(font->GetGlyph('B').uv, Rect(16 / 256.0f, 0.5f, 24 / 256.0f, 0.75f), "unusable height kept");
    // Here a scaleW alone changes only the width divisor, and the height stays at 64.
    ExpectGlyphRect(font->GetGlyph('C').uv, Rect(16 / 128.0f, 0.5f, 24 / 128.0f, 0.75f), "width alone changes");
    EXPECT_TRUE(log.ContainsText("scaleH"));
}

TEST_F(FontBMFTest, ZeroSizesKeepThePreviousSize)
{
    const auto font = Font(R"(<font filename="a.png" size="0">
        <char id="65" x="0" y="0" width="256" height="256"/>
        <common scaleW="0"/><common scaleW="1024"/>
        <char id="66" x="0" y="0" width="256" height="256"/></font>)");
    // size 0 is refused and logged, leaving the default 512, so 256/512 gives 0.5.
    ExpectGlyphRect(font->GetGlyph('A').uv, Rect(0, 0, 0.5f, 0.5f), "default 512");
    // scaleW 0 is refused and logged. scaleW 1024 then divides both axes, as B's 0.25 each way
    // shows.
    ExpectGlyphRect(font->GetGlyph('B').uv, Rect(0, 0, 0.25f, 0.25f), "1024");
    EXPECT_TRUE(log.ContainsText("size"));
    EXPECT_TRUE(log.ContainsText("scaleW"));
}

}  // namespace
