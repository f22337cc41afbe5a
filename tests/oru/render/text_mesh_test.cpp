// Text meshes built by a bitmap font on the running renderer: the vertices
// read back from the Direct3D buffer, and a line of text read back pixel by
// pixel.
#include "oru/render/text_mesh.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/render/font_bmf.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_texture.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each test writes a font picture and its description into a scratch folder, loads the font
// through the FontManager singleton, and builds a mesh. It then checks either the raw vertices,
// which Vertices copies out of the Direct3D buffer, or the drawn pixels read back after a frame.
// SetUp must run before Font so that the files and the manager's path exist. TearDown destroys the
// font, texture and XML singletons, so no test sees fonts cached by another. kBlack is what the
// cleared backbuffer is expected to read as.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// A 64 by 64 font picture: A is a red 8 by 12 block at (0, 0), B a green
// 6 by 10 block at (16, 0), C a blue 4 by 4 block at (32, 0).
uint32_t GlyphPixel(int x, int y)
{
    if (x < 8 && y < 12)
        return kRed;
    if (x >= 16 && x < 22 && y < 10)
        return kGreen;
    if (x >= 32 && x < 36 && y < 4)
        return kBlue;
    // Zero elsewhere; the glyph rectangles in kDescription cover only the blocks, so no zero texel
    // is sampled when a glyph is drawn.
    return 0;
}

// The A-B kerning moves B left by 2 and the B-C kerning moves C right by 3;
// GlyphsLandWhereTheMetricsSay traces these, with the offsets, into screen boxes.
const char* kDescription = R"(<font filename="small.png" size="64">
  <common scaleW="64"/>
  <chars>
    <char id="65" x="0" y="0" width="8" height="12" xoffset="1" yoffset="2" xadvance="12"/>
    <char id="66" x="16" y="0" width="6" height="10" xoffset="0" yoffset="4" xadvance="8"/>
    <char id="67" x="32" y="0" width="4" height="4" xoffset="2" yoffset="0" xadvance="7"/>
  </chars>
  <kernings>
    <kerning first="65" second="66" amount="-2"/>
    <kerning first="66" second="67" amount="3"/>
  </kernings>
</font>)";

// The 24-byte vertex the Direct3D buffer holds.
struct Packed {
    // Field order and sizes must match the buffer's layout, because Vertices copies the raw bytes
    // into these records: 12 bytes of position, 4 of colour, 8 of texture coordinates.
    float x, y, z;
    uint32_t color;
    float u, v;
};

class TextMeshTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        const std::vector<uint8_t> png = test_support::WritePng(test_support::PngKind::Rgba, 64, 64, GlyphPixel);
        folder.Put("data/fonts/small.png", std::string(png.begin(), png.end()));
        folder.Put("data/fonts/small.xml", kDescription);
        // blind.xml names a picture that is never written, so this font loads without a texture.
        folder.Put("data/fonts/blind.xml", R"(<font filename="none.png" size="64">
            <char id="65" x="0" y="0" width="8" height="12" xadvance="9"/></font>)");
        // The manager resolves font names against this folder, so Font("small.xml") reads
        // data/fonts/small.xml.
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    }
    void TearDown() override
    {
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        render_test::RenderTest::TearDown();
    }

    static core::ptr<render::IFont> Font(const std::string& name)
    {
        return core::Singleton<render::FontManager>::Instance()->Get(name);
    }

    static std::vector<Packed> Vertices(const render::TextMesh& mesh)
    {
        // Only the first part is read, and at() throws if there is none; the cast assumes the
        // running renderer made a Direct3D 8 buffer.
        auto* buffer = static_cast<render::VertexBufferD3D8*>(mesh.parts.at(0)->buffer.get());
        // Only the used vertices are copied, six per glyph. If the read-only lock fails, the
        // vector comes back zero-filled and the checks fail on wrong positions rather than
        // crashing.
        std::vector<Packed> out(buffer->GetUsedCount());
        BYTE* data = nullptr;
        if (SUCCEEDED(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            std::memcpy(out.data(), data, out.size() * sizeof(Packed));
            buffer->GetD3DBuffer()->Unlock();
        }
        return out;
    }

    test_support::ScratchFolder folder;
};

TEST_F(TextMeshTest, SixVerticesPerByteAtHalfPixelCorners)
{
    const core::ptr<render::IFont> font = Font("small.xml");
    ASSERT_TRUE(font && font->GetTexture());
    // Colour (1, 0.5, 0, 1) packs with truncation: 0.5 * 255 = 127.5 becomes 0x7F, giving the
    // 0xFFFF7F00 checked below.
    const core::ptr<render::TextMesh> mesh = font->BuildTextMesh("AB", 10, math::Color(1, 0.5f, 0, 1));
    ASSERT_EQ(mesh->parts.size(), 1u);
    EXPECT_EQ(mesh->parts[0]->texture.get(), font->GetTexture());
    // Width is the pen after the last glyph. A leaves the pen at 11 and B adds its advance of 8,
    // so 11 + 8 = 19. Kerning only shifts where B is drawn; it does not move the pen.
    EXPECT_EQ(mesh->GetWidth(), 19.0f);
    EXPECT_EQ(mesh->GetHeight(), 12.0f);

    const std::vector<Packed> v = Vertices(*mesh);
    // Two glyphs, two triangles each, six vertices apiece; B's vertices are v[6] to v[11].
    ASSERT_EQ(v.size(), 12u);
    // B: pen 11, kerned by -2, 6 by 10 at y offset 4.
    const float l = 8.5f, t = 3.5f, r = 14.5f, b = 13.5f;
    // The expected UVs come from the texture's own mapping of the glyph rectangle, so the check
    // holds whatever size the loaded texture has.
    const math::Rect uv = font->GetTexture()->MapRect(font->GetGlyph('B').uv);
    // Triangle order is top-left, top-right, bottom-right, then top-left, bottom-right,
    // bottom-left.
    const struct {
        float x, y, u, v;
    } corners[] = {{l, t, uv.left, uv.top},     {r, t, uv.right, uv.top},     {r, b, uv.right, uv.bottom},
                   {l, t, uv.left, uv.top},     {r, b, uv.right, uv.bottom},  {l, b, uv.left, uv.bottom}};
    for (int i = 0; i < 6; ++i) {
        const Packed& p = v[6 + i];
        EXPECT_EQ(p.x, corners[i].x) << i;
        EXPECT_EQ(p.y, corners[i].y) << i;
        EXPECT_EQ(p.z, 0.5f) << i;
        // Positions are exact halves and are compared exactly; UVs come out of a division and get
        // FLOAT_EQ's tolerance.
        EXPECT_FLOAT_EQ(p.u, corners[i].u) << i;
        EXPECT_FLOAT_EQ(p.v, corners[i].v) << i;
        EXPECT_EQ(p.color, 0xFFFF7F00u) << i;
    }
    // A sits at pen 0 plus its x offset of 1, minus half a pixel.
    EXPECT_EQ(v[0].x, 0.5f);  // A starts at its x offset
}

TEST_F(TextMeshTest, EmptyTextDrawsNoTriangle)
{
    // An empty string still yields one part, with a buffer that holds no vertices.
    const core::ptr<render::TextMesh> mesh = Font("small.xml")->BuildTextMesh("", 10, math::Color(1, 1, 1, 1));
    ASSERT_EQ(mesh->parts.size(), 1u);
    EXPECT_EQ(mesh->parts[0]->buffer->GetUsedCount(), 0u);
    EXPECT_EQ(mesh->size, math::Vector2(0, 0));
}

TEST_F(TextMeshTest, FontWithoutPictureUsesTheGlyphUvUntextured)
{
    const core::ptr<render::IFont> font = Font("blind.xml");
    ASSERT_TRUE(font);
    // none.png is missing, so the font has no texture, yet it still answers glyph queries.
    EXPECT_EQ(font->GetTexture(), nullptr);
    const core::ptr<render::TextMesh> mesh = font->BuildTextMesh("A", 10, math::Color(1, 1, 1, 1));
    EXPECT_FALSE(mesh->parts.at(0)->texture);
    const std::vector<Packed> v = Vertices(*mesh);
    ASSERT_EQ(v.size(), 6u);
    // v[2] is the bottom-right corner. With no texture to map it, the glyph rectangle (0, 0, 8,
    // 12) is divided by 64, giving 8/64 and 12/64.
    EXPECT_FLOAT_EQ(v[2].u, 8 / 64.0f);
    EXPECT_FLOAT_EQ(v[2].v, 12 / 64.0f);
}

TEST_F(TextMeshTest, GlyphsLandWhereTheMetricsSay)
{
    const core::ptr<render::TextMesh> mesh = Font("small.xml")->BuildTextMesh("ABC", 10, math::Color(1, 1, 1, 1));
    // Clear, push, translate by (100, 50), draw, pop: the mesh's own coordinates land on screen
    // shifted by that translation, and PopWorld restores the world matrix afterwards.
    renderer->BeginFrame();
    renderer->Clear();
    renderer->PushWorld();
    renderer->MultiplyWorld(math::Matrix::Translation(100, 50, 0));
    mesh->Draw(*renderer);
    renderer->PopWorld();
    const std::vector<DWORD> pixels = ReadBack();
    renderer->EndFrame();

    // Pixels the glyphs cover, from the pen, offsets, advances and kerning:
    // A at 1..9 x 2..14; B at 11 - 2 = 9..15 x 4..14; C at 19 + 2 + 3 = 24..28 x 0..4.
    struct Box {
        int l, t, r, b;
        uint32_t color;
    };
    // Each box is the glyph's rectangle plus (100, 50). A's right edge and B's left edge meet at x
    // = 109 without overlapping, because right and bottom edges are exclusive.
    const Box boxes[] = {{101, 52, 109, 64, kRed}, {109, 54, 115, 64, kGreen}, {124, 50, 128, 54, kBlue}};
    // The scan reaches at least five pixels past the glyphs on every side, so any stray, shifted
    // or blurred pixel fails the black check.
    for (int y = 45; y < 70; ++y) {
        for (int x = 95; x < 135; ++x) {
            uint32_t want = kBlack;
            for (const Box& box : boxes)
                if (x >= box.l && x < box.r && y >= box.t && y < box.b)
                    want = box.color;
            ASSERT_EQ(At(pixels, x, y), want) << x << "," << y;
        }
    }
}

}  // namespace
