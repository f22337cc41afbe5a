// Frames of three particle systems of 500 live particles each, moved and
// drawn through the engine (each system fills its vertex buffer and draws it
// in one call), against the same 1500 textured, coloured quads in one
// batched OpenGL call on the same context. Prints the median frame time of
// each and their ratio:
//
//   particles_1500: engine X ms, raw batch Y ms, ratio Z
//
// Each frame clears, draws, presents and waits for the GL to finish.
#include "bench/bench_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/effects/particle_system.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/image.h"
#include "oru/render/proxy_texture.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"
#include "oru/xml/xml_parse.h"

namespace {

constexpr int kSystems = 3;
constexpr int kPerSystem = 500;
constexpr int kSide = 16;
constexpr int kFrames = 300;
constexpr int kWarmUp = 20;
constexpr uint32_t kFrameMs = 16;
// The systems' sizes and end alpha; start colour opaque white.
constexpr float kStartSize = 1.5f, kEndSize = 0.5f, kEndAlpha = 192.0f / 255.0f;

// A soft round spot inside the usual transparent border.
render::Image Spot()
{
    render::Image image(kSide + 2, kSide + 2);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = float(x) - kSide / 2.0f + 0.5f, dy = float(y) - kSide / 2.0f + 0.5f;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / (kSide / 2.0f));
            const uint32_t alpha = uint32_t(255.0f * (1.0f - d));
            image.pixels[size_t(y + 1) * (kSide + 2) + x + 1] = alpha << 24 | 0xFFE0A0u;
        }
    return image;
}

// Particle i of system s: spread over the screen, slow, long-lived, turning.
effects::Particle Seed(int s, int i)
{
    effects::Particle p;
    p.life = 1000.0f;
    p.energy = 1000.0f - float(i % 97);
    p.x = float((i * 37 + s * 211) % 780) + 10.0f;
    p.y = float((i * 23 + s * 97) % 580) + 10.0f;
    p.vx = float(i % 11) - 5.0f;
    p.vy = float(i % 7) - 3.0f;
    p.spin = 0.5f;
    p.radial = 0.1f;
    return p;
}

// The same quads as one client-array draw: the page's pixels in a texture of
// their own, the corners and colours of the particles as the engine's first
// frame left them, sized and coloured as the systems do.
class RawParticleBatch
{
public:
    RawParticleBatch(const render::Image& picture, const math::Rect& pageRect,
                     const std::vector<effects::ParticleSystem*>& systems)
    {
        texture_ = bench::PageTexture(picture, pageRect, GL_LINEAR);
        for (const effects::ParticleSystem* system : systems) {
            const math::Rect& uv = system->uv;
            for (const effects::Particle& p : system->GetParticles()) {
                const float r = p.energy / p.life;
                const float h = (system->right - system->left) / 2.0f * (kEndSize + (kStartSize - kEndSize) * r);
                const GLubyte alpha = GLubyte(255.0f * (kEndAlpha + (1.0f - kEndAlpha) * r));
                const float c = std::cos(p.angle), s = std::sin(p.angle);
                const float corners[4][4] = {{-h, -h, uv.left, uv.top},
                                             {h, -h, uv.right, uv.top},
                                             {h, h, uv.right, uv.bottom},
                                             {-h, h, uv.left, uv.bottom}};
                for (const auto& q : corners) {
                    positions_.insert(positions_.end(), {q[0] * c - q[1] * s + p.x, q[0] * s + q[1] * c + p.y});
                    uvs_.insert(uvs_.end(), {q[2], q[3]});
                    colors_.insert(colors_.end(), {255, 255, 255, alpha});
                }
            }
        }
    }

    ~RawParticleBatch() { glDeleteTextures(1, &texture_); }

    void Frame(SDL_Window* window)
    {
        bench::BeginRawFrame(texture_);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions_.data());
        glTexCoordPointer(2, GL_FLOAT, 0, uvs_.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(positions_.size() / 2));
        bench::EndRawFrame(window);
    }

private:
    GLuint texture_ = 0;
    std::vector<float> positions_;
    std::vector<float> uvs_;
    std::vector<GLubyte> colors_;
};

// The particle systems, as an effect file describes them, with the page
// texture set in place of a named one.
std::vector<core::ptr<effects::Effect>> MakeSystems(const core::ptr<render::ITexture>& texture)
{
    TiXmlDocument document("particles");
    core::ParseXml(document, R"(<particle_system width="16" height="16" start_color="ffffffff" end_color="ffffffc0"
                       start_size="1.5" end_size="0.5"/>)");
    std::vector<core::ptr<effects::Effect>> systems;
    for (int s = 0; s < kSystems; ++s) {
        auto* system = new effects::ParticleSystem(document.RootElement());
        systems.emplace_back(system);
        system->SetTexture(texture);
        system->uv = texture->MapRect(math::Rect::Unit);
        system->SetPosition(math::Vector2(400, 300));
        system->Start(false);
        for (int i = 0; i < kPerSystem; ++i)
            system->AddParticle(Seed(s, i));
    }
    return systems;
}

// Times both paths; the systems and the texture go before the renderer does.
int Run(render::RenderD3D8* renderer)
{
    const render::Image picture = Spot();
    render::Image copy = picture;
    core::ptr<render::ITexture> texture(renderer->CreateTexture(copy));
    if (dynamic_cast<render::ProxyTexture*>(texture.get()) == nullptr) {
        std::fprintf(stderr, "particles_bench: no texture\n");
        return 1;
    }
    const math::Rect uv = texture->MapRect(math::Rect::Unit);
    const math::Rect pageRect(uv.left * render::RenderD3D8::kPageSide - 1, uv.top * render::RenderD3D8::kPageSide - 1,
                              0, 0);
    std::vector<core::ptr<effects::Effect>> systems = MakeSystems(texture);
    std::vector<effects::ParticleSystem*> kinds;
    for (const auto& s : systems)
        kinds.push_back(dynamic_cast<effects::ParticleSystem*>(s.get()));

    uint32_t now = core::Singleton<core::Clock>::Instance()->GetTime();
    auto engineFrame = [&] {
        now += kFrameMs;
        for (const auto& s : systems)
            s->UpdateAt(now);
        renderer->BeginFrame();
        renderer->Clear();
        for (const auto& s : systems)
            s->Draw();
        renderer->EndFrame();
        glFinish();
    };

    engineFrame();   // the device's context is current from here on
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    RawParticleBatch raw(picture, pageRect, kinds);

    const bench::SideBySide times = bench::TimeInTurn(kWarmUp, kFrames, engineFrame, [&] { raw.Frame(window); });
    size_t live = 0;
    for (const effects::ParticleSystem* s : kinds)
        live += s->GetParticles().size();
    if (live != size_t(kSystems * kPerSystem)) {
        std::fprintf(stderr, "particles_bench: %zu particles left of %d\n", live, kSystems * kPerSystem);
        return 1;
    }
    const double engine = bench::Median(times.engine), batch = bench::Median(times.raw);
    std::printf("particles_1500: engine %.3f ms, raw batch %.3f ms, ratio %.2f\n", engine, batch, engine / batch);
    return 0;
}

} // namespace

int main()
{
    return bench::RunWithRenderer("particles_bench", Run);
}
