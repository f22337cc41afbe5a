// Decoded pictures: every PNG kind and both JPEG kinds with their one-pixel
// transparent border; what the byte test refuses; damaged and oversized
// files; colour packing and block copies.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "oru/render/image.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/picture_files.h"

namespace render_test {
namespace {

using test_support::PngKind;
using test_support::WriteCmykJpeg;

// Columns of four colours, the first pixel half transparent.
uint32_t Pattern(int x, int y)
{
    static const uint32_t colours[4] = {0xFFE02010, 0xFF10E020, 0xFF2010E0, 0xFFF0F0F0};
    if (x == 0 && y == 0)
        return 0x80C08040;
    return colours[(x / 8) % 4];
}

struct Kind
{
    const char* name;
    std::vector<uint8_t> (*write)(int w, int h);
    // What a file pixel of Pattern becomes.
    uint32_t (*expect)(uint32_t);
    int tolerance;
};

uint32_t Same(uint32_t c)
{
    return c;
}
uint32_t Opaque(uint32_t c)
{
    return c | 0xFF000000u;
}
uint32_t Grey(uint32_t c)
{
    const uint32_t r = (c >> 16) & 0xFF;
    return 0xFF000000u | r << 16 | r << 8 | r;
}
uint32_t GreyAlpha(uint32_t c)
{
    return (Grey(c) & 0x00FFFFFFu) | (c & 0xFF000000u);
}

const Kind kKinds[] = {
    {"png rgba", [](int w, int h) { return test_support::WritePng(PngKind::Rgba, w, h, Pattern); }, Same, 0},
    {"png rgb", [](int w, int h) { return test_support::WritePng(PngKind::Rgb, w, h, Pattern); }, Opaque, 0},
    {"png grey", [](int w, int h) { return test_support::WritePng(PngKind::Grey, w, h, Pattern); }, Grey, 0},
    {"png grey alpha", [](int w, int h) { return test_support::WritePng(PngKind::GreyAlpha, w, h, Pattern); },
     GreyAlpha, 0},
    {"png 16-bit", [](int w, int h) { return test_support::WritePng(PngKind::Rgba16, w, h, Pattern); }, Same, 0},
    {"png palette", [](int w, int h) { return test_support::WritePng(PngKind::PaletteAlpha, w, h, Pattern); },
     Same, 0},
    {"jpeg baseline", [](int w, int h) { return test_support::WriteJpeg(w, h, false, Pattern); }, Opaque, 8},
    {"jpeg progressive", [](int w, int h) { return test_support::WriteJpeg(w, h, true, Pattern); }, Opaque, 8},
};

// A file of 32 by 16 pixels gives a valid picture of 34 by 18: pixel (1, 1)
// is the file's top-left one and the border all round is transparent black.
TEST_F(RenderTest, EveryPictureKindDecodesWithItsBorder)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        render::Image picture;
        picture.Load(Stream(kind.write(32, 16)));
        ASSERT_TRUE(picture.valid);
        ASSERT_EQ(picture.width, 34u);
        ASSERT_EQ(picture.height, 18u);
        for (uint32_t x = 0; x < 34; ++x) {
            EXPECT_EQ(picture.pixels[x], 0u);
            EXPECT_EQ(picture.pixels[17 * 34 + x], 0u);
        }
        for (uint32_t y = 0; y < 18; ++y) {
            EXPECT_EQ(picture.pixels[y * 34], 0u);
            EXPECT_EQ(picture.pixels[y * 34 + 33], 0u);
        }
        // JPEG keeps no alpha and blurs edges: check inside the blocks.
        const int first = kind.tolerance != 0 ? 2 : 0;
        for (int y = first; y < 16; ++y)
            for (int x = first; x < 32; ++x) {
                if (kind.tolerance != 0 && (x % 8 < 2 || x % 8 > 5))
                    continue;
                const uint32_t got = picture.pixels[size_t(y + 1) * 34 + size_t(x + 1)];
                EXPECT_TRUE(test_support::Near(got, kind.expect(Pattern(x, y)), kind.tolerance))
                    << x << "," << y << ": " << std::hex << got;
            }
    }
}

struct Refusal
{
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
};

// Everything that is not a picture ends up empty and not valid, with its
// reason on standard error; nothing is decoded from a header that names a
// picture larger than any texture.
TEST_F(RenderTest, NonPicturesAndDamagedPicturesAreRefused)
{
    auto exif = test_support::WriteJpeg(16, 16, false, Pattern);
    exif[6] = 'E', exif[7] = 'x', exif[8] = 'i', exif[9] = 'f';
    auto cut = test_support::WritePng(PngKind::Rgba, 32, 32, Pattern);
    cut.resize(cut.size() - 30);
    auto huge = test_support::WritePng(PngKind::Rgba, 4, 4, Pattern);
    huge[16] = 0x7F;   // width 2^30 and more
    auto wrapping = test_support::WritePng(PngKind::Rgba, 4, 4, Pattern);
    wrapping[16] = wrapping[17] = wrapping[18] = 0xFF;
    wrapping[19] = 0xFE;   // width 2^32 - 2: with the border it wraps to 0
    const auto wide = test_support::WritePng(PngKind::Rgb, 4097, 2, Pattern);
    const std::vector<uint8_t> jfifNoFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0,
                                              1,    0,    1,    0,    0,    0xFF, 0xD9};
    const Refusal refusals[] = {
        {"exif jpeg", exif, "not png or jpg image"},
        {"five bytes", {1, 2, 3, 4, 5}, "not png or jpg image"},
        {"png signature only", {0x89, 'P', 'N', 'G'}, "Error: D3DXCreateTextureFromFileInMemoryEx"},
        {"cut png", cut, "Error: D3DXCreateTextureFromFileInMemoryEx"},
        {"jfif without a frame", jfifNoFrame, "Error: D3DXCreateTextureFromFileInMemoryEx"},
        {"forged size", huge, "Error: picture too large"},
        {"forged size that wraps", wrapping, "Error: picture too large"},
        {"wider than the largest picture", wide, "Error: picture too large"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        render::Image picture;
        testing::internal::CaptureStderr();
        picture.Load(Stream(r.file));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(picture.valid);
        EXPECT_TRUE(picture.pixels.empty());
        EXPECT_NE(err.find(std::string(r.message) + "\n"), std::string::npos) << err;
    }
    render::Image picture;
    picture.Load(core::ptr<io::IStream>());
    EXPECT_FALSE(picture.valid);
}

TEST_F(RenderTest, JpegPixelsAreOpaqueEvenFromACmykFile)
{
    render::Image picture;
    picture.Load(Stream(WriteCmykJpeg(16, 8, 90)));
    ASSERT_TRUE(picture.valid);
    ASSERT_EQ(picture.width, 18u);
    for (uint32_t y = 1; y < 9; ++y)
        for (uint32_t x = 1; x < 17; ++x)
            ASSERT_EQ(picture.pixels[y * 18 + x] >> 24, 0xFFu) << x << "," << y;
}

TEST(Image, FillPacksClampedChannels)
{
    render::Image picture(2, 1);
    EXPECT_TRUE(picture.valid);
    EXPECT_EQ(picture.pixels[1], 0u);
    picture.Fill(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(picture.pixels[1], 0xFFFF7F00u);
    picture.Fill(2.0f, -1.0f, 0.25f, 1.5f);
    EXPECT_EQ(picture.pixels[0], 0xFFFF003Fu);
    picture.Fill(std::nanf(""), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(picture.pixels[0], 0xFF00FFFFu);
}

TEST(Image, CopyFromClipsTheBlockToBothPictures)
{
    render::Image source(4, 4);
    for (uint32_t i = 0; i < 16; ++i)
        source.pixels[i] = i + 1;
    struct Case
    {
        int dx, dy, sx, sy;
        unsigned w, h;
        // Target pixels row by row (3 by 3), 0 where nothing lands.
        uint32_t expect[9];
    } cases[] = {
        {0, 0, 0, 0, 2, 2, {1, 2, 0, 5, 6, 0, 0, 0, 0}},
        {-1, 0, 0, 0, 3, 1, {2, 3, 0, 0, 0, 0, 0, 0, 0}},      // left of the target
        {2, 2, 0, 0, 4, 4, {0, 0, 0, 0, 0, 0, 0, 0, 1}},       // past its right and bottom
        {0, 0, 3, 3, 3, 3, {16, 0, 0, 0, 0, 0, 0, 0, 0}},      // past the source's end
        {0, 0, -2, 0, 3, 1, {0, 0, 1, 0, 0, 0, 0, 0, 0}},      // before the source's start
        {3, 0, 0, 0, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0}},       // wholly outside
    };
    for (const Case& c : cases) {
        render::Image target(3, 3);
        target.CopyFrom(source, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(target.pixels[size_t(i)], c.expect[i]) << c.dx << "," << c.dy << "," << c.sx << " at " << i;
    }
}

} // namespace
} // namespace render_test
