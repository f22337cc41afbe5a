// Stand-alone textures: pixel access while locked, colour packing, rows, and
// the power-of-two helper their maker uses.
#include <gtest/gtest.h>

#include <memory>

#include "oru/math/next_power_of_two.h"
#include "oru/render/texture_d3d8.h"
#include "tests/oru/render/render_fixture.h"

namespace render_test {
namespace {

// Blank textures from the running renderer accept SetPixel, SetPixelRaw, WriteRow and Fill only
// between Lock and Unlock. GetPixel reads 0 outside a lock or outside the bounds. Colours pack as
// ARGB, with each channel clamped to 0..1, scaled by 255 and truncated. The second test narrows
// pixels to two bytes, and the last checks NextPowerOfTwo, which needs no renderer.
TEST_F(RenderTest, PixelsChangeOnlyWhileLockedAndInsideTheTexture)
{
    std::unique_ptr<render::TextureD3D8> texture(renderer->CreateBlankTexture(256, 128));
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 256);
    // 256 * 128 pixels at 4 bytes each makes 131072 bytes.
    EXPECT_EQ(texture->GetByteSize(), 131072);

    texture->SetPixel(1, 1, math::Color(1, 1, 1, 1));   // not locked yet
    texture->Lock(false);
    ASSERT_TRUE(texture->IsLocked());
    // The write made before Lock was dropped.
    EXPECT_EQ(texture->GetPixel(1, 1), 0u);
    texture->SetPixel(1, 1, math::Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(texture->GetPixel(1, 1), 0xFFFF7F00u);
    texture->SetPixel(2, 1, math::Color(2.0f, -1.0f, 0.25f, 1.5f));   // clamped first
    // (2, -1, 0.25, 1.5) clamps to (1, 0, 0.25, 1), and 0.25 * 255 = 63.75 truncates to 0x3F.
    EXPECT_EQ(texture->GetPixel(2, 1), 0xFFFF003Fu);
    texture->SetPixelRaw(255, 127, 0x12345678);
    EXPECT_EQ(texture->GetPixel(255, 127), 0x12345678u);
    // Each point lies one past an edge; the write must be dropped and the read must give 0.
    for (auto [x, y] : {std::pair{256, 0}, {0, 128}, {-1, 0}, {0, -1}}) {
        texture->SetPixelRaw(x, y, 0xFFFFFFFF);
        EXPECT_EQ(texture->GetPixel(x, y), 0u);
    }
    EXPECT_EQ(texture->GetPixel(0, 1), 0u);   // the write at (256, 0) did not wrap
    const uint32_t row[2] = {0xAABBCCDD, 0x11223344};
    // The length is in bytes: 8 bytes are two 4-byte pixels, filling (0, 3) and (1, 3).
    texture->WriteRow(3, row, 8);
    EXPECT_EQ(texture->GetPixel(1, 3), 0x11223344u);
    texture->Unlock();
    EXPECT_EQ(texture->GetPixel(1, 1), 0u);
    // This write is dropped too, since the texture is unlocked; the next lock shows (0, 0) still
    // at 0.
    texture->SetPixelRaw(0, 0, 0xFFFFFFFF);

    texture->Lock(true);
    // Locking again keeps the earlier contents: (1, 1) still holds its colour from the first lock.
    EXPECT_EQ(texture->GetPixel(0, 0), 0u);
    EXPECT_EQ(texture->GetPixel(1, 1), 0xFFFF7F00u);
    texture->Unlock();
    texture->Lock(false);
    texture->Fill(math::Color(0, 0, 1, 1));
    EXPECT_EQ(texture->GetPixel(255, 127), 0xFF0000FFu);
    texture->Unlock();
}

TEST_F(RenderTest, TwoBytePixelsUseTheLowBytes)
{
    std::unique_ptr<render::TextureD3D8> texture(renderer->CreateBlankTexture(4, 4));
    texture->SetBytesPerPixel(2);
    texture->Lock(false);
    texture->SetPixel(1, 0, math::Color(1.0f, 0.5f, 0.0f, 1.0f));
    // With two bytes per pixel, only the low 16 bits of the packed 0xFFFF7F00 are kept.
    EXPECT_EQ(texture->GetPixel(1, 0), 0x7F00u);
    texture->Fill(math::Color(0, 0, 1, 1));
    // Fill reaches the last pixel of the 4 by 4 picture and stores the low half of 0xFF0000FF.
    EXPECT_EQ(texture->GetPixel(3, 3), 0x00FFu);
    texture->Unlock();
}

TEST(NextPowerOfTwo, IsTheSmallestPowerNotBelow)
{
    // Zero and negative inputs give 1, exact powers map to themselves, and 65 rounds up to 128.
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {1025, 2048}};
    for (auto [n, p] : cases)
        EXPECT_EQ(math::NextPowerOfTwo(n), p) << n;
}

} // namespace
} // namespace render_test
