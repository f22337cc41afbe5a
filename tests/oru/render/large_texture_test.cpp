// Pictures larger than a texture page: a texture of their own at the
// picture's size, drawn whole like any other; beyond the device's largest
// texture, scaled down once with a logged line. Checked in pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "oru/render/image.h"
#include "oru/render/texture_d3d8.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

namespace render_test {
namespace {

// Four quadrants of their own colour, a one-pixel white frame round it all.
uint32_t Quadrants(int x, int y, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        return 0xFFFFFFFFu;
    static const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    return colours[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

std::vector<uint8_t> QuadrantPng(int w, int h)
{
    return test_support::WritePng(test_support::PngKind::Rgba, w, h,
                                  [w, h](int x, int y) { return Quadrants(x, y, w, h); });
}

// The picture drawn over the whole virtual screen; the centres of the four
// quadrants and the frame's corners read back.
void ExpectDrawnWhole(const std::vector<DWORD>& pixels)
{
    EXPECT_EQ(pixels[size_t(150) * 800 + 200] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[size_t(150) * 800 + 600] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(pixels[size_t(450) * 800 + 200] | 0xFF000000u, 0xFF0000FFu);
    EXPECT_EQ(pixels[size_t(450) * 800 + 600] | 0xFF000000u, 0xFFFFFF00u);
    // The edges of the picture reach the edges of the screen.
    EXPECT_EQ(pixels[0] | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(pixels[size_t(599) * 800 + 799] | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(pixels[size_t(5) * 800 + 5] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[size_t(594) * 800 + 794] | 0xFF000000u, 0xFFFFFF00u);
}

class LargeTextureTest : public RenderTest
{
protected:
    // The whole picture over the whole virtual screen, read back.
    std::vector<DWORD> Draw(render::ITexture* texture)
    {
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetFiltering(1);
        renderer->DrawTexture(math::Rect(0, 0, 800, 600), math::Color(1, 1, 1, 1), texture, math::Rect(0, 0, 1, 1));
        std::vector<DWORD> pixels = ReadBack();
        renderer->EndFrame();
        return pixels;
    }
};

TEST_F(LargeTextureTest, APictureOf1280By960IsDrawnWhole)
{
    test_support::LogCapture log;
    std::unique_ptr<render::ITexture> texture(renderer->LoadTexture(Stream(QuadrantPng(1280, 960))));
    auto* own = dynamic_cast<render::TextureD3D8*>(texture.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetWidth(), 1280);
    EXPECT_EQ(own->GetHeight(), 960);
    EXPECT_EQ(own->GetScaleU(), 1.0f);
    EXPECT_TRUE(renderer->GetPages().empty());
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("scaled down"), std::string::npos) << line;
    const std::vector<DWORD> pixels = Draw(texture.get());
    ExpectDrawnWhole(pixels);
    // A part of it, as a jigsaw piece takes it: the top-left sixth by fifth
    // over a 100 by 100 square.
    renderer->BeginFrame();
    renderer->Clear();
    renderer->DrawTexture(math::Rect(0, 0, 100, 100), math::Color(1, 1, 1, 1), texture.get(),
                          math::Rect(0.5f, 0.5f, 0.5f + 1.0f / 6, 0.5f + 0.2f));
    const std::vector<DWORD> part = ReadBack();
    renderer->EndFrame();
    EXPECT_EQ(part[size_t(50) * 800 + 50] | 0xFF000000u, 0xFFFFFF00u);
    EXPECT_EQ(part[size_t(50) * 800 + 150] | 0xFF000000u, 0xFF000000u);
}

// A device whose largest texture is 512 a side.
class SmallDeviceRenderer : public render::RenderD3D8
{
public:
    int GetMaxTextureSide() const override { return 512; }
};

class SmallDeviceTest : public LargeTextureTest
{
protected:
    SmallDeviceTest() { OpenWindowInSetUp(false); }
    void SetUp() override
    {
        LargeTextureTest::SetUp();
        renderer = std::make_unique<SmallDeviceRenderer>();
        core::Singleton<render::Render>::Instance()->SetImplementation(renderer.get());
        platform->Init(800, 600, 32, false, "small device");
        renderer->SetVirtualSize(800, 600);
    }
};

TEST_F(SmallDeviceTest, APictureBeyondTheLargestTextureIsScaledDownOnceAndLogged)
{
    test_support::LogCapture log;
    std::unique_ptr<render::ITexture> texture(renderer->LoadTexture(Stream(QuadrantPng(1280, 960))));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 384);
    int scaled = 0;
    for (const std::string& line : log.Lines())
        scaled += line == "Picture of 1280 by 960 scaled down to 512 by 384: the largest texture is 512";
    EXPECT_EQ(scaled, 1);
    const std::vector<DWORD> pixels = Draw(texture.get());
    EXPECT_EQ(pixels[size_t(150) * 800 + 200] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[size_t(150) * 800 + 600] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(pixels[size_t(450) * 800 + 200] | 0xFF000000u, 0xFF0000FFu);
    EXPECT_EQ(pixels[size_t(450) * 800 + 600] | 0xFF000000u, 0xFFFFFF00u);
    // The frame of one pixel is averaged into the quadrants' edge.
    const DWORD corner = pixels[0];
    EXPECT_EQ((corner >> 16) & 0xFF, 0xFFu);
    EXPECT_GT(corner & 0xFF, 0u);
    EXPECT_LT(corner & 0xFF, 0xFFu);
    // The longer side decides the scale.
    log.Clear();
    std::unique_ptr<render::ITexture> fits(renderer->LoadTexture(Stream(QuadrantPng(1100, 300))));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->GetWidth(), 512);
    EXPECT_EQ(fits->GetHeight(), 139);
    EXPECT_TRUE(log.Contains("Picture of 1100 by 300 scaled down to 512 by 139: the largest texture is 512"));
}

} // namespace
} // namespace render_test
