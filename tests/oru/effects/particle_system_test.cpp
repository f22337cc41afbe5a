// Particle systems on the running renderer: the vertex buffer's growth, the
// integration of one update, the colours and sizes written into the
// vertices, a particle read back by pixels, and the current system.
#include "oru/effects/particle_system.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "oru/effects/particle_emitter.h"
#include "oru/render/vertex_buffer_d3d8.h"
#include "tests/oru/effects/kinds_fixture.h"
#include "tests/support/log_capture.h"

namespace kinds_test {
namespace {

using effects::Particle;
using effects::ParticleSystem;

// The 24-byte vertex of the Direct3D buffer.
struct ParticleVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Reads back the vertices a system has written. Only a Direct3D 8 buffer can be read, so any other
// buffer type yields an empty vector. The whole buffer is locked read-only, but only the used
// count is copied. If the lock fails, the vector keeps its used-count size with zero-filled
// vertices.
std::vector<ParticleVertex> ParticleVertices(render::IVertexBuffer* vertices)
{
    auto* buffer = dynamic_cast<render::VertexBufferD3D8*>(vertices);
    std::vector<ParticleVertex> out(buffer != nullptr ? buffer->GetUsedCount() : 0);
    BYTE* data = nullptr;
    if (!out.empty() && SUCCEEDED(buffer->GetD3DBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        // The copy relies on the struct above matching the buffer's 24-byte stride exactly.
        std::memcpy(out.data(), data, out.size() * sizeof(ParticleVertex));
        buffer->GetD3DBuffer()->Unlock();
    }
    return out;
}

// Builds a particle with only position, life and energy set. Every other field keeps the default
// of Particle, so the particle neither moves nor turns unless a test sets more.
Particle Still(float x, float y, float life, float energy)
{
    Particle p;
    p.x = x;
    p.y = y;
    p.life = life;
    p.energy = energy;
    return p;
}

class ParticleSystemTest : public KindsTest
{
protected:
    // Builds a bare system from XML with no emitter; by default the width and height are 10.
    core::ptr<effects::Effect> System(const std::string& attributes = "width=\"10\" height=\"10\"")
    {
        return MakeEffect("<particle_system " + attributes + "/>");
    }
};

TEST_F(ParticleSystemTest, BufferGrowsByADoublingStep)
{
    const core::ptr<effects::Effect> effect = System();
    auto* system = As<ParticleSystem>(effect);
    ASSERT_NE(system->GetVertexBuffer(), nullptr);
    // The first buffer holds exactly one particle's six vertices.
    EXPECT_EQ(system->GetVertexBuffer()->GetCapacity(), 6u);
    EXPECT_EQ(system->GetGrowthStep(), 1);

    // Each particle takes six vertices. When the buffer is full, it grows to six times the
    // particle count plus the current step, and then the step doubles. The second particle gives 6
    // × (2 + 1) = 18 with step 2, the fourth gives 6 × (4 + 2) = 36 with step 4, and the twelfth
    // gives 6 × (12 + 8) = 120 with step 16. Particles that still fit, such as the third or the
    // sixth, change neither value.
    const struct {
        int particles;
        uint32_t capacity;
        int step;
    } steps[] = {{1, 6, 1}, {2, 18, 2}, {3, 18, 2}, {4, 36, 4}, {6, 36, 4}, {7, 66, 8}, {11, 66, 8}, {12, 120, 16}};
    int added = 0;
    for (const auto& s : steps) {
        while (added < s.particles) {
            system->AddParticle(Still(0, 0, 1, 1));
            ++added;
        }
        EXPECT_EQ(system->GetVertexBuffer()->GetCapacity(), s.capacity) << s.particles;
        EXPECT_EQ(system->GetGrowthStep(), s.step) << s.particles;
    }
}

TEST_F(ParticleSystemTest, CloneCopiesParticlesIntoABufferWithRoomForOneStep)
{
    const core::ptr<effects::Effect> effect = System();
    auto* system = As<ParticleSystem>(effect);
    for (int i = 0; i < 6; ++i)
        system->AddParticle(Still(float(i), 0, 1, 1));
    ASSERT_EQ(system->GetGrowthStep(), 4);
    // With six particles and step 4, the clone's buffer is sized 6 × (6 + 4) = 60 vertices, and
    // the step carries over instead of restarting at 1.
    const core::ptr<effects::Effect> copy(effect->Clone());
    auto* clone = As<ParticleSystem>(copy);
    EXPECT_EQ(clone->GetParticles().size(), 6u);
    EXPECT_EQ(clone->GetParticles()[5].x, 5.0f);
    EXPECT_EQ(clone->GetVertexBuffer()->GetCapacity(), 60u);
    EXPECT_EQ(clone->GetGrowthStep(), 4);
}

TEST_F(ParticleSystemTest, GrowthStepStopsDoublingWhileBuffersCannotBeMade)
{
    test_support::LogCapture log;
    const core::ptr<effects::Effect> effect = System();
    auto* system = As<ParticleSystem>(effect);
    // From here on, vertex buffer creation fails, as the capacity of 0 below shows. The step ends
    // held at kMaxGrowthStep, and an error is logged.
    compat_d3d8_TestFailCreateVertexBufferAfter(0);
    for (int i = 0; i < 40; ++i)
        system->AddParticle(Still(0, 0, 1, 1));
    EXPECT_EQ(system->GetGrowthStep(), ParticleSystem::kMaxGrowthStep);
    EXPECT_EQ(system->GetVertexBuffer()->GetCapacity(), 0u);
    EXPECT_TRUE(log.ContainsText("Error: failed to create vertex buffer of size"));
    // Drawing a buffer that holds nothing draws nothing.
    effect->Draw();
    EXPECT_EQ(system->GetVertexBuffer()->GetUsedCount(), 0u);
    // Restores buffer creation, so the next addition grows from the 41 particles held plus the
    // capped step: 6 × (41 + kMaxGrowthStep).
    compat_d3d8_TestFailCreateVertexBufferAfter(-1);
    system->AddParticle(Still(0, 0, 1, 1));
    EXPECT_EQ(system->GetVertexBuffer()->GetCapacity(), 6u * (41 + ParticleSystem::kMaxGrowthStep));
}

TEST_F(ParticleSystemTest, UpdateMovesFadesAndDropsSpentParticles)
{
    // The centre for radial and tangential forces is the system's x and y, here (100, 100).
    const core::ptr<effects::Effect> effect = MakeEffect(R"(<particle_system x="100" y="100" width="4" height="4"/>)");
    auto* system = As<ParticleSystem>(effect);
    Particle moving = Still(100, 100, 2, 2);
    moving.vx = 10;
    moving.ay = 5;
    moving.spin = 1;
    system->AddParticle(moving);
    Particle radial = Still(110, 100, 2, 2);  // 10 right of the centre
    radial.radial = 4;
    radial.tangential = 2;
    system->AddParticle(radial);
    Particle centred = Still(100, 100, 2, 2);  // on the centre: no direction
    centred.radial = 4;
    system->AddParticle(centred);
    system->AddParticle(Still(0, 0, 1, 1));  // spent after exactly one unit

    // One time unit: 800 ms after the system was built.
    effect->UpdateAt(1800);
    // The update adds acceleration to velocity before moving, so the first particle gets vy = 0 +
    // 5, y = 100 + 5 and x = 100 + 10. Energy drops by one per unit, and the angle grows by the
    // spin. The fourth particle's energy of 1 falls to 0, so it is removed, leaving three
    // particles in their original order.
    const auto& ps = system->GetParticles();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_FLOAT_EQ(ps[0].energy, 1.0f);
    EXPECT_FLOAT_EQ(ps[0].vy, 5.0f);
    EXPECT_FLOAT_EQ(ps[0].x, 110.0f);
    EXPECT_FLOAT_EQ(ps[0].y, 105.0f);
    EXPECT_FLOAT_EQ(ps[0].angle, 1.0f);
    // Radial force pushes along the unit direction from the centre, (1, 0), times 4, and
    // tangential force along its perpendicular (0, 1) times 2. Velocity becomes (4, 2), and x
    // moves from 110 to 114.
    EXPECT_FLOAT_EQ(ps[1].vx, 4.0f);
    EXPECT_FLOAT_EQ(ps[1].vy, 2.0f);
    EXPECT_FLOAT_EQ(ps[1].x, 114.0f);
    // A particle exactly on the centre has no direction, so its radial force adds nothing and it
    // stays put.
    EXPECT_FLOAT_EQ(ps[2].x, 100.0f);
    EXPECT_FLOAT_EQ(ps[2].vx, 0.0f);
    // The system lives while particles remain, then goes.
    EXPECT_TRUE(effect->IsAlive());
    // Two more units (1600 ms) drive every remaining energy below zero, so the list empties and
    // the system reports itself dead.
    effect->UpdateAt(3400);
    EXPECT_TRUE(system->GetParticles().empty());
    EXPECT_FALSE(effect->IsAlive());
}

TEST_F(ParticleSystemTest, VerticesCarryColourAndSizeByRemainingEnergy)
{
    // Width and height are scaled by the size, and colour and size move from their start to their
    // end values as energy over life falls from 1 to 0.
    const core::ptr<effects::Effect> effect =
        System(R"(width="10" height="6" start_color="ff0000ff" end_color="0000ff00" start_size="2" end_size="0")");
    auto* system = As<ParticleSystem>(effect);
    system->AddParticle(Still(100, 50, 2, 2));   // at birth
    system->AddParticle(Still(200, 50, 2, 1));   // half spent
    system->AddParticle(Still(300, 50, 0, 0));   // born without life
    Particle turned = Still(400, 50, 1, 1);
    turned.angle = 3.1415927f / 2;
    system->AddParticle(turned);
    // FillVertices writes six vertices per particle, 24 for these four, without drawing.
    system->FillVertices();

    const auto v = ParticleVertices(system->GetVertexBuffer());
    ASSERT_EQ(v.size(), 24u);
    // Left-top, right-top, right-bottom, right-bottom, left-bottom, left-top.
    EXPECT_FLOAT_EQ(v[0].x, 90.0f);
    EXPECT_FLOAT_EQ(v[0].y, 44.0f);
    EXPECT_FLOAT_EQ(v[2].x, 110.0f);
    EXPECT_FLOAT_EQ(v[2].y, 56.0f);
    EXPECT_EQ(v[3].x, v[2].x);
    EXPECT_EQ(v[5].y, v[0].y);
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    // Half spent, energy / life = 0.5, so the size is 1. Half-extents of 5 and 3 put the corner at
    // (195, 47), and each colour channel lies near the midpoint 127.
    EXPECT_FLOAT_EQ(v[6].x, 195.0f);
    EXPECT_FLOAT_EQ(v[6].y, 47.0f);
    EXPECT_NEAR(int(v[6].color >> 24), 127, 1);
    EXPECT_NEAR(int(v[6].color >> 16 & 0xFF), 127, 1);
    EXPECT_NEAR(int(v[6].color & 0xFF), 127, 1);
    // No life: the colour and size of death, not NaN.
    EXPECT_EQ(v[12].color, 0x000000FFu);
    // The end size of 0 collapses every corner onto the particle's own position.
    EXPECT_FLOAT_EQ(v[12].x, 300.0f);
    // Turned a quarter: the left-top corner (-10, -6) lands at (6, -10).
    EXPECT_NEAR(v[18].x, 406.0f, 1e-4);
    EXPECT_NEAR(v[18].y, 40.0f, 1e-4);
}

TEST_F(ParticleSystemTest, StoppedSystemKeepsDrawingItsParticlesUntilSpent)
{
    // The single particle is emitted with zero speed, so it stays at (399, 299) while a quad 20
    // pixels wide is drawn around it.
    const core::ptr<effects::Effect> effect =
        MakeEffect(R"(<particle_system width="20" height="20" start_color="ffffff" end_color="ffffff">
                        <emitter count="1" x="399" y="299"><speed min="0" max="0"/></emitter>
                      </particle_system>)");
    // Stop after Start ends emission but keeps the particle already made, which the system goes on
    // updating and drawing.
    effect->Start(false);
    effect->Stop();
    ASSERT_EQ(As<ParticleSystem>(effect)->GetParticles().size(), 1u);
    effect->UpdateAt(1400);
    EXPECT_TRUE(effect->IsAlive());
    effect->Draw();
    const auto pixels = ReadBack();
    // On row 300 the lit span covers the 20-pixel quad, and the centre pixel comes out opaque
    // white.
    EXPECT_EQ(LitSpan(pixels, 300), std::make_pair(390, 410));
    EXPECT_EQ(At(pixels, 400, 300), 0xFFFFFFFFu);
    // By 2600 the particle's life has run out, and with emission stopped nothing replaces it.
    effect->UpdateAt(2600);
    EXPECT_FALSE(effect->IsAlive());
}

TEST_F(ParticleSystemTest, CurrentSystemIsSetOnStartAndUpdateAndClearedWhenItGoes)
{
    // ParticleSystem::Current is a single shared pointer. Start and UpdateAt each make their
    // system current. Destroying a system that is not current leaves the pointer alone, while
    // destroying the current one sets it to null.
    core::ptr<effects::Effect> first = System();
    core::ptr<effects::Effect> second = System();
    first->Start(false);
    EXPECT_EQ(ParticleSystem::Current(), first.get());
    second->UpdateAt(1000);
    EXPECT_EQ(ParticleSystem::Current(), second.get());
    first.reset();
    EXPECT_EQ(ParticleSystem::Current(), second.get());
    second.reset();
    EXPECT_EQ(ParticleSystem::Current(), nullptr);
}

}  // namespace
}  // namespace kinds_test
