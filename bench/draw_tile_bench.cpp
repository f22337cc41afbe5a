// Frames of 1000 tiles of 32 by 32 pixels from one texture page, drawn with
// ordinary transparency: through the renderer's DrawTile, one rectangle at a
// time, and as the same quads in one batched OpenGL call on the same
// context. Prints the median frame time of each and their ratio:
//
//   draw_tile_1000: engine X ms, raw batch Y ms, ratio Z
//
// Each frame clears, draws, presents and waits for the GL to finish.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "oru/core/singleton.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/image.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"
#include "oru/render/tile.h"

namespace {

constexpr int kTiles = 1000;
constexpr int kSide = 32;
constexpr int kFrames = 300;
constexpr int kWarmUp = 20;

// A 32 by 32 picture with soft alpha, inside the usual transparent border.
render::Image Picture()
{
    render::Image image(kSide + 2, kSide + 2);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t alpha = 128 + uint32_t(x + y) * 2;
            image.pixels[size_t(y + 1) * (kSide + 2) + x + 1] =
                alpha << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80u;
        }
    return image;
}

// Where tile i goes: spread over the 800 by 600 screen, overlapping.
math::Rect Place(int i)
{
    const float x = float((i * 37) % (800 - kSide)), y = float((i * 23) % (600 - kSide));
    return math::Rect(x, y, x + kSide, y + kSide);
}

// The same quads as one client-array draw: the page's pixels in a texture of
// its own, the rectangles with the renderer's half-pixel placement.
class RawBatch
{
public:
    RawBatch(const math::Rect& uv, const render::Image& picture, const math::Rect& pageRect)
    {
        texture_ = bench::PageTexture(picture, pageRect, GL_NEAREST);
        for (int i = 0; i < kTiles; ++i) {
            const math::Rect d = Place(i);
            const float l = d.left, t = d.top, r = d.right, b = d.bottom;
            const float corners[4][4] = {{l, t, uv.left, uv.top},
                                         {r, t, uv.right, uv.top},
                                         {r, b, uv.right, uv.bottom},
                                         {l, b, uv.left, uv.bottom}};
            for (const auto& c : corners) {
                positions_.insert(positions_.end(), {c[0], c[1]});
                uvs_.insert(uvs_.end(), {c[2], c[3]});
            }
        }
    }

    ~RawBatch() { glDeleteTextures(1, &texture_); }

    void Frame(SDL_Window* window) { bench::DrawRawQuads(window, texture_, positions_, uvs_); }

private:
    GLuint texture_ = 0;
    std::vector<float> positions_;
    std::vector<float> uvs_;
};

// Times both paths; the texture and the tile go before the renderer does.
int Run(render::RenderD3D8* renderer)
{
    const render::Image picture = Picture();
    render::Image copy = picture;
    core::ptr<render::ITexture> texture(renderer->CreateTexture(copy));
    auto* proxy = dynamic_cast<render::ProxyTexture*>(texture.get());
    if (proxy == nullptr) {
        std::fprintf(stderr, "draw_tile_bench: no texture\n");
        return 1;
    }
    const render::Tile tile(texture);
    const math::Rect uv = proxy->MapRect(tile.uv);
    const math::Rect pageRect(uv.left * render::RenderD3D8::kPageSide - 1, uv.top * render::RenderD3D8::kPageSide - 1,
                              0, 0);

    auto engineFrame = [&] {
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
        for (int i = 0; i < kTiles; ++i)
            renderer->DrawTile(Place(i), tile);
        renderer->EndFrame();
        glFinish();
    };

    engineFrame();   // the device's context is current from here on
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    RawBatch raw(uv, picture, pageRect);

    const bench::SideBySide times = bench::TimeInTurn(kWarmUp, kFrames, engineFrame, [&] { raw.Frame(window); });
    const double engine = bench::Median(times.engine), batch = bench::Median(times.raw);
    std::printf("draw_tile_1000: engine %.3f ms, raw batch %.3f ms, ratio %.2f\n", engine, batch, engine / batch);

    return 0;
}

} // namespace

int main()
{
    return bench::RunWithRenderer("draw_tile_bench", Run);
}
