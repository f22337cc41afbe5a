// Particle emitters: when they emit (once, after a delay, periodically) and
// the ranges every value of a new particle is drawn from.
#include "oru/effects/particle_emitter.h"

#include <cmath>

#include <gtest/gtest.h>

#include "oru/effects/particle_system.h"
#include "tests/oru/effects/kinds_fixture.h"
#include "tests/support/log_capture.h"

namespace kinds_test {
namespace {

using effects::ParticleSystem;

// Radians per degree, for comparing velocity angles with the degrees written in the XML.
constexpr float kDegree = 3.1415927f / 180.0f;

class ParticleEmitterTest : public KindsTest
{
protected:
    // A system holding one emitter with the given attributes and children.
    core::ptr<effects::Effect> Emitting(const std::string& emitter, const std::string& inside = "")
    {
        // The system is 4 by 4; the emitter's attributes go into its tag and its child elements
        // between its tags.
        return MakeEffect("<particle_system width=\"4\" height=\"4\"><emitter " + emitter + ">" + inside +
                          "</emitter></particle_system>");
    }
    static size_t Count(const core::ptr<effects::Effect>& system)
    {
        // As checks the downcast; the count is the size of the system's particle list.
        return As<ParticleSystem>(system)->GetParticles().size();
    }
    static const std::vector<effects::Particle>& Particles(const core::ptr<effects::Effect>& system)
    {
        return As<ParticleSystem>(system)->GetParticles();
    }
};

TEST_F(ParticleEmitterTest, OneShotWithoutDelayEmitsWhileStarting)
{
    const core::ptr<effects::Effect> system = Emitting(R"(count="5")");
    system->Start(false);
    // With no delay and no period all five particles appear during Start, and the emitter is
    // already dead.
    EXPECT_EQ(Count(system), 5u);
    ASSERT_EQ(system->GetChildren().size(), 1u);
    EXPECT_FALSE(system->GetChildren()[0]->IsAlive());
    system->UpdateAt(1010);
    // The next update removes the emitter; the particles stay.
    EXPECT_TRUE(system->GetChildren().empty());
    EXPECT_EQ(Count(system), 5u);
}

TEST_F(ParticleEmitterTest, DelayedOneShotEmitsOnceAtTheFirstUpdateAfterTheDelay)
{
    const core::ptr<effects::Effect> system = Emitting(R"(count="3" delay="500")");
    system->Start(false);
    EXPECT_EQ(Count(system), 0u);
    system->UpdateAt(1499);
    // Start at 1000 plus a 500 delay: nothing at 1499, and the first update after, at 1520, emits
    // once; later updates add nothing.
    EXPECT_EQ(Count(system), 0u);
    system->UpdateAt(1520);
    EXPECT_EQ(Count(system), 3u);
    system->UpdateAt(1600);
    EXPECT_EQ(Count(system), 3u);
    EXPECT_TRUE(system->GetChildren().empty());
}

TEST_F(ParticleEmitterTest, PeriodicEmitterFollowsItsPeriodAfterTheDelay)
{
    const struct {
        const char* attributes;
        // Update times: still empty, first emission, too soon for the next, and the second
        // emission.
        uint32_t quiet, first, tooSoon, second;
    } cases[] = {
        {R"(count="2" period="100")", 1099, 1100, 1199, 1230},
        {R"(count="2" period="100" delay="300")", 1399, 1400, 1499, 1530},
    };
    // The first emission comes after delay plus period: 1000 + 100 = 1100, or 1000 + 300 + 100 =
    // 1400.
    for (const auto& c : cases) {
        // Resets the game clock so each case starts at 1000.
        SetTime(1000);
        const core::ptr<effects::Effect> system = Emitting(c.attributes);
        system->Start(false);
        EXPECT_EQ(Count(system), 0u) << c.attributes;
        system->UpdateAt(c.quiet);
        EXPECT_EQ(Count(system), 0u) << c.attributes;
        system->UpdateAt(c.first);
        EXPECT_EQ(Count(system), 2u) << c.attributes;
        // The next period counts from that emission.
        system->UpdateAt(c.tooSoon);
        EXPECT_EQ(Count(system), 2u) << c.attributes;
        system->UpdateAt(c.second);
        EXPECT_EQ(Count(system), 4u) << c.attributes;
        // Until stopped.
        system->Stop();
        // After Stop the emitter dies, and this update removes it.
        system->UpdateAt(c.second + 500);
        EXPECT_TRUE(system->GetChildren().empty()) << c.attributes;
    }
}

TEST_F(ParticleEmitterTest, DirectionsAndSpeedsComeFromTheirRanges)
{
    // Spread 0: exactly along the direction.
    core::ptr<effects::Effect> system = Emitting(R"(count="20")", R"(<speed direction="30" spread="0" min="50" max="80"/>)");
    system->Start(false);
    for (const auto& p : Particles(system)) {
        const float speed = std::hypot(p.vx, p.vy);
        // Spread 0 puts every angle at 30 degrees; speeds stay within 50 to 80.
        EXPECT_NEAR(std::atan2(p.vy, p.vx), 30 * kDegree, 1e-5);
        EXPECT_GE(speed, 50.0f - 1e-3f);
        EXPECT_LE(speed, 80.0f + 1e-3f);
    }
    // Spread 90 about 90 degrees (downwards): 45 to 135.
    system = Emitting(R"(count="200")", R"(<speed direction="90" spread="90"/>)");
    system->Start(false);
    float low = 180, high = 0;
    for (const auto& p : Particles(system)) {
        const float angle = std::atan2(p.vy, p.vx) / kDegree;
        low = std::min(low, angle);
        high = std::max(high, angle);
        EXPECT_NEAR(std::hypot(p.vx, p.vy), 100.0f, 1e-3);
    }
    EXPECT_GE(low, 45.0f - 1e-3f);
    EXPECT_LE(high, 135.0f + 1e-3f);
    // With 200 seeded draws the angles must come within 10 degrees of both ends.
    EXPECT_LT(low, 55.0f);
    EXPECT_GT(high, 125.0f);
    // No "speed": the whole circle at exactly 100.
    system = Emitting(R"(count="200")");
    system->Start(false);
    bool up = false, down = false, left = false, right = false;
    for (const auto& p : Particles(system)) {
        EXPECT_NEAR(std::hypot(p.vx, p.vy), 100.0f, 1e-3);
        up = up || p.vy < -70;
        down = down || p.vy > 70;
        left = left || p.vx < -70;
        right = right || p.vx > 70;
    }
    // Velocities past 70 in every direction show the angles cover the circle.
    EXPECT_TRUE(up && down && left && right);
}

TEST_F(ParticleEmitterTest, AccelerationsEnergiesAndForcesComeFromTheirRanges)
{
    // left -10.5 and right 10.9 yield whole numbers from -10 to 10 with both ends drawn; equal top
    // and bottom fix ay at 3; radial_min alone fixes radial at 3.
    const core::ptr<effects::Effect> system = Emitting(
        R"(count="300" energy_max="5")",
        R"(<acceleration left="-10.5" right="10.9" top="3" bottom="3" radial_min="3" tangential="-2" tangential_max="2"/>
           <spin min="-1" max="1"/>)");
    system->Start(false);
    bool lowest = false, highest = false;
    for (const auto& p : Particles(system)) {
        EXPECT_EQ(p.ax, std::trunc(p.ax));
        EXPECT_GE(p.ax, -10.0f);
        EXPECT_LE(p.ax, 10.0f);
        lowest = lowest || p.ax == -10.0f;
        highest = highest || p.ax == 10.0f;
        EXPECT_EQ(p.ay, 3.0f);
        EXPECT_EQ(p.radial, 3.0f);
        EXPECT_GE(p.tangential, -2.0f);
        EXPECT_LE(p.tangential, 2.0f);
        // Only energy_max is given; the test expects energies from 2 to 5, and life starting equal
        // to energy.
        EXPECT_GE(p.energy, 2.0f);
        EXPECT_LE(p.energy, 5.0f);
        EXPECT_EQ(p.life, p.energy);
        EXPECT_GE(p.spin, -1.0f);
        EXPECT_LE(p.spin, 1.0f);
        EXPECT_EQ(p.angle, 0.0f);
    }
    EXPECT_TRUE(lowest && highest);

    // Bounds beyond the integers are held at their ends.
    const core::ptr<effects::Effect> wild =
        Emitting(R"(count="20")", R"(<acceleration left="-1e30" right="1e30" top="1e30" bottom="1e30"/>)");
    wild->Start(false);
    for (const auto& p : Particles(wild)) {
        EXPECT_EQ(p.ax, std::trunc(p.ax));
        // 2147483520 is 2^31 − 128, the largest float not above the largest 32-bit int, so the
        // huge bounds are clamped there.
        EXPECT_EQ(p.ay, 2147483520.0f);
    }
}

TEST_F(ParticleEmitterTest, ParticlesStartOneUnitDownRightOfTheEmitterInsideItsArea)
{
    core::ptr<effects::Effect> system = Emitting(R"(count="10" x="50" y="60")");
    system->Start(false);
    for (const auto& p : Particles(system)) {
        // With no position element each particle starts at the emitter's (50, 60) plus one on each
        // axis.
        EXPECT_EQ(p.x, 51.0f);
        EXPECT_EQ(p.y, 61.0f);
    }
    system = Emitting(R"(count="50" x="50" y="60")", R"(<position left="10" right="-10" top="0" bottom="5"/>)");
    system->Start(false);
    for (const auto& p : Particles(system)) {
        // The area widens that to x 41 to 61 and y 61 to 66.
        EXPECT_GE(p.x, 41.0f);
        EXPECT_LE(p.x, 61.0f);
        EXPECT_GE(p.y, 61.0f);
        EXPECT_LE(p.y, 66.0f);
    }
}

TEST_F(ParticleEmitterTest, EmittersFillTheirOwnSystemAndNeverAGoneOne)
{
    const core::ptr<effects::Effect> own = Emitting(R"(count="2" period="10")");
    core::ptr<effects::Effect> other = MakeEffect(R"(<particle_system width="4" height="4"/>)");
    own->Start(false);
    other->Start(false);  // now the current one
    // Updating own's emitter directly after its period fills own, not the current system.
    own->GetChildren()[0]->UpdateAt(1100);
    EXPECT_EQ(Count(own), 2u);
    EXPECT_EQ(Count(other), 0u);

    // Outside any system an emitter fills the current one, and nothing once
    // that is gone.
    const core::ptr<effects::Effect> loose = MakeEffect(R"(<emitter count="3"/>)");
    loose->Start(false);
    EXPECT_EQ(Count(other), 3u);
    const core::ptr<effects::Effect> again(loose->Clone());
    other.reset();
    EXPECT_EQ(ParticleSystem::Current(), nullptr);
    again->Start(false);
    EXPECT_FALSE(again->IsAlive());
}

TEST_F(ParticleEmitterTest, AnEmitterSharedWithAPrototypeFillsTheSystemOfTheTreeStarted)
{
    // Image, text, sprite and flock effects share their children with their clones.
    for (const char* kind : {"image", "text", "sprite", "boids"}) {
        SCOPED_TRACE(kind);
        // For example <image count="1"><emitter count="3"/></image>, placed inside a fresh system.
        const std::string inner = std::string("<") + kind + R"( count="1"><emitter count="3"/></)" + kind + ">";
        core::ptr<effects::Effect> proto = MakeEffect("<particle_system width=\"4\" height=\"4\">" + inner +
                                                      "</particle_system>");
        const core::ptr<effects::Effect> clone(proto->Clone());
        clone->Start(false);
        // The emitter shared with the prototype fills the clone's system and leaves the
        // prototype's empty.
        EXPECT_EQ(Count(clone), 3u);
        EXPECT_EQ(Count(proto), 0u);

        // Once the prototype is gone, a clone still fills its own system.
        proto.reset();
        const core::ptr<effects::Effect> again(clone->Clone());
        again->Start(false);
        EXPECT_EQ(Count(again), 6u);  // the three cloned with it and three new
        EXPECT_EQ(Count(clone), 3u);
        clone->UpdateAt(1010);
    }
}

TEST_F(ParticleEmitterTest, AClonesEmitterOutsideAnySystemNeverReachesAGonePrototype)
{
    core::ptr<effects::Effect> inSystem =
        MakeEffect(R"(<particle_system width="4" height="4"><image><emitter count="2"/></image></particle_system>)");
    const core::ptr<effects::Effect> image(inSystem->GetChildren()[0]->Clone());  // its emitter's parent is inSystem's
    inSystem.reset();
    const core::ptr<effects::Effect> current = MakeEffect(R"(<particle_system width="4" height="4"/>)");
    current->Start(false);
    // Its emitter, outside any system in this tree, fills the current system with its two
    // particles.
    image->Start(false);
    EXPECT_EQ(Count(current), 2u);
}

TEST_F(ParticleEmitterTest, CountsAndTheSystemsTotalAreBounded)
{
    test_support::LogCapture log;
    // The count is far above the limit, and period 1 emits at nearly every update.
    const core::ptr<effects::Effect> system = Emitting(R"(count="4294967295" period="1" energy_min="1000")");
    auto* emitter = As<effects::ParticleEmitter>(system->GetChildren()[0]);
    // The count is cut to kMaxCount at load, with one log line.
    EXPECT_EQ(emitter->count, effects::ParticleEmitter::kMaxCount);
    EXPECT_TRUE(log.Contains("Effect emitter: count 4294967295 is more than 10000, cut to it"));

    system->Start(false);
    // Updates every 2 ms from 1000 until the system is full, giving up at 1100.
    for (uint32_t time = 1000; Count(system) < ParticleSystem::kMaxParticles && time < 1100; time += 2)
        system->UpdateAt(time);
    EXPECT_EQ(Count(system), ParticleSystem::kMaxParticles);
    system->UpdateAt(1200);
    system->UpdateAt(1300);
    // Further updates keep it at the limit.
    EXPECT_EQ(Count(system), ParticleSystem::kMaxParticles);
    int full = 0;
    for (const std::string& line : log.Lines())
        full += line == "Particle system full at 100000 particles, no more added";
    EXPECT_EQ(full, 1);
}

}  // namespace
}  // namespace kinds_test
