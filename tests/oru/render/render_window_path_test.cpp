// The device draws straight into the window when the window shows the back
// buffer one to one, and into a back buffer of its own otherwise: the
// renderer's pictures are the same either way, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "oru/math/matrix.h"
#include "oru/render/image.h"
#include "oru/render/tile.h"
#include "tests/oru/render/render_fixture.h"

namespace render_test {
namespace {

// The picture of a whole frame, for comparing with frames drawn elsewhere.
uint64_t Fnv1a(const std::vector<DWORD>& pixels)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (DWORD p : pixels)
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (p >> shift) & 0xFF;
            h *= 0x100000001b3ull;
        }
    return h;
}

// The frame of the tile benchmark: 1000 tiles of 32 by 32 with soft alpha,
// overlapping, then a clipped, masked and rotated part, which any row lost
// or gained, any flip and any change of winding show.
class TileFrameTest : public RenderTest
{
protected:
    void DrawFrame()
    {
        render::Image image(34, 34);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t alpha = 128 + uint32_t(x + y) * 2;
                image.pixels[size_t(y + 1) * 34 + x + 1] =
                    alpha << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80u;
            }
        core::ptr<render::ITexture> texture(renderer->CreateTexture(image));
        ASSERT_NE(texture, nullptr);
        const render::Tile tile(texture);
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
        for (int i = 0; i < 1000; ++i) {
            const float x = float((i * 37) % (800 - 32)), y = float((i * 23) % (600 - 32));
            renderer->DrawTile(math::Rect(x, y, x + 32, y + 32), tile);
        }
        // Clip planes on whole and half coordinates, a stencil mask from a
        // triangle, and quads turned both ways under back-face culling.
        renderer->PushClip();
        renderer->SetClipRect(math::Rect(101, 77.5f, 403, 290));
        renderer->ClearMask();
        renderer->EnableMask();
        renderer->BeginMaskWrite();
        renderer->FillTriangle(math::Vector2(90, 70), math::Vector2(420, 120), math::Vector2(150, 300),
                               math::Color(1, 1, 1, 1));
        renderer->EndMaskWrite();
        renderer->FillRect(math::Rect(0, 0, 800, 600), math::Color(0.2f, 0.9f, 0.4f, 0.5f));
        renderer->DisableMask();
        renderer->PopClip();
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Rotation(0.1f, 0, 0, 1));
        renderer->FillQuad(math::Quad(math::Vector2(500, 300), math::Vector2(700, 320), math::Vector2(690, 500),
                                      math::Vector2(520, 480)),
                           math::Color(0.9f, 0.3f, 0.1f, 1));
        renderer->PopWorld();
        renderer->FillQuad(math::Quad(math::Vector2(600, 40), math::Vector2(600, 200), math::Vector2(780, 200),
                                      math::Vector2(780, 40)),
                           math::Color(0.1f, 0.3f, 0.9f, 1));
        back = ReadBack();
        renderer->EndFrame();
        int w = 0, h = 0;
        shown = compat_d3d8_TestReadWindow(renderer->GetDevice(), &w, &h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        for (DWORD& p : shown)
            p |= 0xFF000000u;
    }

    std::vector<DWORD> back;
    std::vector<DWORD> shown;
};

// The hash of the frame as the device drew it before it could draw into the
// window.
constexpr uint64_t kTileFrameHash = 0xdb596d94766bb1aaull;

TEST_F(TileFrameTest, FrameIsTheSameInTheWindowAndOffScreen)
{
    struct Case
    {
        bool offscreen;
        bool discard;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.offscreen ? "off-screen" : "window")
                                        << (c.discard ? ", discarded after Present" : ""));
        compat_d3d8_TestForceOffscreen(c.offscreen);
        compat_d3d8_TestDiscardAfterPresent(c.discard);
        renderer->Reset();
        EXPECT_EQ(compat_d3d8_TestDrawsIntoWindow(renderer->GetDevice()), !c.offscreen);
        // The second frame starts from what Present left of the first.
        for (int frame = 0; frame < 2; ++frame) {
            DrawFrame();
            EXPECT_EQ(Fnv1a(back), kTileFrameHash);
            EXPECT_EQ(Fnv1a(shown), kTileFrameHash);
        }
    }
}

} // namespace
} // namespace render_test
