/*
 * Steps a particle list through time and turns it into triangles. Each start and each update makes
 * the system the current one for emitters with no system above them. Each update then ages and
 * moves every particle, drops the dead ones and updates the children. AddParticle grows the vertex
 * buffer ahead of need, and Draw fills that buffer and draws every quad in one call. Without a
 * renderer, no buffer is made and nothing is drawn.
 */
#include "oru/effects/particle_system.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/render.h"

namespace effects {

namespace {

// This is shared by every system: it holds the last one started or updated, and that system's
// destructor clears it.
ParticleSystem* g_current = nullptr;

render::IRender* Renderer()
{
    return core::Singleton<render::Render>::Instance()->GetImplementation();
}

}  // namespace

ParticleSystem::ParticleSystem() : lastUpdate(core::GameTime()) {}

// A system read from XML starts with growth step 1, so its first buffer holds the six vertices of
// one particle; a default-built one starts at 16.
ParticleSystem::ParticleSystem(const TiXmlElement* element)
    : Effect(element), render::Tile(element), math::Rect(element), lastUpdate(core::GameTime()), growthStep(1)
{
    if (const char* text = element->Attribute("start_color"))
        startColor = math::Color::FromHex(text);
    if (const char* text = element->Attribute("end_color"))
        endColor = math::Color::FromHex(text);
    if (const char* text = element->Attribute("start_size"))
        startSize = core::ToFloat(text);
    if (const char* text = element->Attribute("end_size"))
        endSize = core::ToFloat(text);
    if (texture)
        uv = texture->MapRect(uv);
    EnsureVertexBuffer();
}

ParticleSystem::~ParticleSystem()
{
    // Emitters never reach a system that is gone.
    if (g_current == this)
        g_current = nullptr;
}

Effect* ParticleSystem::Clone() const
{
    auto* clone = new ParticleSystem();
    clone->position = position;
    clone->running = running;
    static_cast<render::Tile&>(*clone) = static_cast<const render::Tile&>(*this);
    static_cast<math::Rect&>(*clone) = static_cast<const math::Rect&>(*this);
    clone->startColor = startColor;
    clone->endColor = endColor;
    clone->startSize = startSize;
    clone->endSize = endSize;
    clone->growthStep = growthStep;
    // The particles are copied but the buffer is not; the clone makes its own buffer at the end.
    clone->particles = particles;
    clone->CloneChildren(*this);
    clone->EnsureVertexBuffer();
    return clone;
}

Effect* ParticleSystem::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void ParticleSystem::UpdateAt(uint32_t time)
{
    SetCurrent(this);
    // Time is counted in units of 800: 400 ms since the last update gives dt 0.5, so energy falls
    // by 0.5.
    const float dt = float(time - lastUpdate) / timeUnit;
    for (Particle& p : particles) {
        p.energy -= decayRate * dt;
        p.vx += p.ax * dt;
        p.vy += p.ay * dt;
        p.angle += p.spin * dt;
        // This is the unit vector from the system's position to the particle: radial acts along
        // it, and tangential acts along it turned a quarter turn. At the position itself the
        // vector stays near zero, so neither force acts.
        float ux = p.x - position.x, uy = p.y - position.y;
        const float length = std::sqrt(ux * ux + uy * uy);
        if (length > 1e-8f) {
            ux /= length;
            uy /= length;
        }
        p.vx += (ux * p.radial - uy * p.tangential) * dt;
        p.vy += (ux * p.tangential + uy * p.radial) * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    // Dead particles are removed before the children update, so emitters add to the trimmed list.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& p) { return p.energy <= 0.0f; }),
                    particles.end());
    lastUpdate = time;
    Effect::UpdateAt(time);
}

void ParticleSystem::Draw()
{
    render::IRender* renderer = Renderer();
    if (renderer == nullptr)
        return;
    renderer->SetBlendMode(1);
    renderer->ResetColor();
    FillVertices();
    if (vertexBuffer && vertexBuffer->GetUsedCount() != 0)
        renderer->DrawTriangles(vertexBuffer.get(), texture.get());
}

bool ParticleSystem::IsAlive() const
{
    // A stopped system stays alive until its last particle dies.
    return !particles.empty() || Effect::IsAlive();
}

void ParticleSystem::OnStart()
{
    SetCurrent(this);
}

Effect* ParticleSystem::Create(const TiXmlElement* element)
{
    return new ParticleSystem(element);
}

bool ParticleSystem::AddParticle(const Particle& particle)
{
    // At the cap the log line is written once per system, and every later particle is refused.
    if (particles.size() >= kMaxParticles) {
        if (!fullLogged)
            core::Singleton<core::Log>::Instance()->Printf("Particle system full at %zu particles, no more added",
                                                           kMaxParticles);
        fullLogged = true;
        return false;
    }
    particles.push_back(particle);
    EnsureVertexBuffer();
    return true;
}

// With growth step 1 and no buffer, 6 vertices are made. Adding the 2nd particle needs 12 > 6, so
// (2 + 1) * 6 = 18 are made and the step becomes 2. The 4th particle needs 24 > 18, so (4 + 2) * 6
// = 36 are made and the step becomes 4.
void ParticleSystem::EnsureVertexBuffer()
{
    const uint32_t needed = uint32_t(particles.size() + size_t(growthStep)) * 6;
    if (!vertexBuffer) {
        if (render::IRender* renderer = Renderer())
            vertexBuffer.reset(renderer->CreateVertexBuffer(needed));
        return;
    }
    if (vertexBuffer->GetCapacity() >= particles.size() * 6)
        return;
    // The old buffer is released before the new one is made; without a renderer the pointer stays
    // empty, and the next call takes the creation path.
    vertexBuffer.reset();
    if (render::IRender* renderer = Renderer())
        vertexBuffer.reset(renderer->CreateVertexBuffer(needed));
    growthStep = std::min(growthStep * 2, kMaxGrowthStep);
}

void ParticleSystem::FillVertices()
{
    if (!vertexBuffer)
        return;
    // The count is set even with no particles, so Draw skips the draw call.
    vertexBuffer->SetUsedCount(uint32_t(particles.size() * 6));
    if (particles.empty())
        return;
    float su = 1.0f, sv = 1.0f;
    if (texture) {
        su = texture->GetScaleU();
        sv = texture->GetScaleV();
    }
    const float uL = su * uv.left, vT = sv * uv.top, uR = su * uv.right, vB = sv * uv.bottom;
    const float halfW = (right - left) * 0.5f, halfH = (bottom - top) * 0.5f;
    vertexBuffer->Lock();
    uint32_t base = 0;
    for (const Particle& p : particles) {
        // A particle born without life is drawn as at its death.
        const float r = p.life != 0.0f ? p.energy / p.life : 0.0f;
        // r runs from 1 at birth to 0 at death: life 2 and energy 0.5 give r 0.25, so size and
        // colour are a quarter of the way from the end values to the start values.
        const float s = endSize + (startSize - endSize) * r;
        const math::Color color = math::Color::Lerp(endColor, startColor, r);
        // The quad turned about its centre, then moved to the particle.
        const float c = std::cos(p.angle), n = std::sin(p.angle);
        const float l = -halfW * s, t = -halfH * s, rt = halfW * s, b = halfH * s;
        auto corner = [&](float x, float y) {
            return math::Matrix::Point3{x * c - y * n + p.x, x * n + y * c + p.y, 0.0f};
        };
        const math::Matrix::Point3 lt = corner(l, t), rtp = corner(rt, t), rb = corner(rt, b), lb = corner(l, b);
        // Each quad is two triangles, lt-rt-rb and rb-lb-lt, giving the six vertices per particle
        // that the buffer size assumes.
        vertexBuffer->SetVertex(base + 0, lt, {uL, vT}, color);
        vertexBuffer->SetVertex(base + 1, rtp, {uR, vT}, color);
        vertexBuffer->SetVertex(base + 2, rb, {uR, vB}, color);
        vertexBuffer->SetVertex(base + 3, rb, {uR, vB}, color);
        vertexBuffer->SetVertex(base + 4, lb, {uL, vB}, color);
        vertexBuffer->SetVertex(base + 5, lt, {uL, vT}, color);
        base += 6;
    }
    vertexBuffer->Unlock();
}

ParticleSystem* ParticleSystem::Current()
{
    return g_current;
}

void ParticleSystem::SetCurrent(ParticleSystem* system)
{
    g_current = system;
}

void RegisterParticleSystem()
{
    Factory::Instance()->Register("particle_system", &ParticleSystem::Create);
}

}  // namespace effects
