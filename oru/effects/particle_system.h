// A cloud of particles that emitters fill: every update moves them with their
// forces and drops the spent ones, every draw writes them into one vertex
// buffer as rotated, coloured quads and draws them in one call.
//
//   <particle_system texture="spark.png" width="16" height="16"
//                    start_color="ffffffff" end_color="ffffff00">
//     <emitter count="20"/>
//   </particle_system>
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "oru/effects/effect.h"
#include "oru/math/color.h"
#include "oru/math/rect.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace render {
class IVertexBuffer;
}

namespace effects {

// One particle; times are in the system's time units of 800 ms.
struct Particle {
    float life = 0.0f;        // energy at birth
    float energy = 0.0f;      // dies at 0 or less
    float angle = 0.0f;       // radians
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float ax = 0.0f, ay = 0.0f;
    float radial = 0.0f;      // away from the system's position
    float tangential = 0.0f;  // at a right angle to the radial direction
    float spin = 0.0f;        // radians per time unit
};

// The tile gives the texture and its uv rectangle, the rectangle the size of
// a particle's quad at size factor 1.
class ParticleSystem : public Effect, public render::Tile, public math::Rect
{
public:
    ParticleSystem();
    explicit ParticleSystem(const TiXmlElement* element);
    ~ParticleSystem() override;

    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    void Draw() override;
    bool IsAlive() const override;
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // False, with one log line per system, once it holds kMaxParticles.
    bool AddParticle(const Particle& particle);
    static constexpr size_t kMaxParticles = 100000;
    // Makes the buffer hold every particle, growing it by growthStep more.
    void EnsureVertexBuffer();
    void FillVertices();

    // The system emitters without a system among their ancestors fill; none
    // while no system has started, and cleared when that system goes.
    static ParticleSystem* Current();
    static void SetCurrent(ParticleSystem* system);

    const std::vector<Particle>& GetParticles() const { return particles; }
    render::IVertexBuffer* GetVertexBuffer() const { return vertexBuffer.get(); }
    int32_t GetGrowthStep() const { return growthStep; }

    // The growth step stops doubling here, so a buffer that keeps failing
    // to be made cannot make it overflow.
    static constexpr int32_t kMaxGrowthStep = 1 << 16;

private:
    uint32_t lastUpdate = 0;
    float timeUnit = 800.0f;
    float decayRate = 1.0f;
    std::vector<Particle> particles;
    math::Color startColor;
    math::Color endColor;
    float startSize = 1.0f;
    float endSize = 1.0f;
    std::unique_ptr<render::IVertexBuffer> vertexBuffer;
    int32_t growthStep = 16;
    bool fullLogged = false;
};

void RegisterParticleSystem();

}  // namespace effects
