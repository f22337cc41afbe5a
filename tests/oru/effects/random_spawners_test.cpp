// Random runners and random effects: where and when their copies start,
// how their ticks are counted, and what a looping one does once stopped.
#include "oru/effects/random_effect.h"
#include "oru/effects/random_runner.h"

#include <gtest/gtest.h>

#include "oru/effects/boids_effect.h"
#include "oru/effects/effect_list.h"
#include "oru/effects/particle_system.h"
#include "tests/oru/effects/kinds_fixture.h"
#include "tests/support/log_capture.h"

namespace kinds_test {
namespace {

class RandomSpawnersTest : public KindsTest
{
protected:
    // Collects the x of each direct child in creation order, which is the order in which the
    // points were used.
    static std::vector<float> ChildXs(const core::ptr<effects::Effect>& spawner)
    {
        std::vector<float> xs;
        for (const auto& child : spawner->GetChildren())
            xs.push_back(child->GetPosition().x);
        return xs;
    }
};

TEST_F(RandomSpawnersTest, RunnerWalksItsPointsFromTheStartIndexAndWraps)
{
    // Copies go to the runner's position plus each point. Point tags may have any name, and a
    // missing y reads as 0. The runner makes 2 copies per 1000 ms tick for 2 ticks.
    const core::ptr<effects::Effect> runner = MakeEffect(R"(<random_runner x="100" y="50" count="2" period="1000" cycles_count="2">
        <points><p x="10"/><point x="20" y="1"/><q x="30" y="2"/></points>
        <running_effect><image w="2" h="2"/></running_effect></random_runner>)");
    auto* kind = As<effects::RandomRunner>(runner);
    ASSERT_EQ(kind->points.size(), 3u);
    runner->Start(false);
    // Starting at index 2 shows the wrap. The first tick uses point 2 (30, 2) and then point 0
    // (10, 0), giving x values of 130 and 110, and y = 52 for the first copy.
    kind->pointIndex = 2;
    // No tick comes before a full period has passed.
    SetTime(1999);
    runner->Update();
    EXPECT_TRUE(runner->GetChildren().empty());
    SetTime(2000);
    runner->Update();
    EXPECT_EQ(ChildXs(runner), (std::vector<float>{130, 110}));
    EXPECT_EQ(runner->GetChildren()[0]->GetPosition().y, 52.0f);
    // The whole copy goes to the point, and it is started.
    EXPECT_EQ(runner->GetChildren()[0]->GetChildren()[0]->GetPosition(), math::Vector2(130, 52));
    EXPECT_TRUE(runner->GetChildren()[0]->GetChildren()[0]->IsRunning());
    // The second tick continues from index 1, adding x values of 120 and 130. Being the second of
    // two cycles, it ends the run.
    SetTime(3000);
    runner->Update();
    EXPECT_EQ(ChildXs(runner), (std::vector<float>{130, 110, 120, 130}));
    // Two cycles done: no more copies, alive while the copies are.
    EXPECT_FALSE(runner->IsRunning());
    // A finished runner makes no more copies as time passes, but keeps the four it made.
    SetTime(5000);
    runner->Update();
    EXPECT_EQ(runner->GetChildren().size(), 4u);
    // After Stop, a single update is enough for the runner to report itself dead.
    runner->Stop();
    runner->Update();
    EXPECT_FALSE(runner->IsAlive());
}

TEST_F(RandomSpawnersTest, CopyCountsAreCutToTheirBound)
{
    test_support::LogCapture log;
    // Counts above kMaxCount are cut when parsed, before Start, and each cut is logged with the
    // kind and the original count. 4294967295 is the largest 32-bit unsigned value.
    const core::ptr<effects::Effect> runner = MakeEffect(R"(<random_runner count="4294967295" period="10">
        <points><p x="1"/></points><running_effect><effect/></running_effect></random_runner>)");
    const core::ptr<effects::Effect> random = MakeEffect(R"(<random_effect count="4000000000"><running_effects><image/></running_effects></random_effect>)");
    const core::ptr<effects::Effect> flock = MakeEffect(R"(<boids count="4294967295"/>)");
    EXPECT_EQ(As<effects::RandomRunner>(runner)->count, effects::RandomRunner::kMaxCount);
    EXPECT_EQ(As<effects::RandomEffect>(random)->count, effects::RandomEffect::kMaxCount);
    EXPECT_EQ(As<effects::BoidsEffect>(flock)->boids.size(), size_t(effects::BoidsEffect::kMaxCount));
    random->Start(false);
    // Starting the random effect makes exactly the cut count of copies, one tick's worth.
    EXPECT_EQ(random->GetChildren().size(), 1000u);
    EXPECT_TRUE(log.Contains("Effect random_runner: count 4294967295 is more than 1000, cut to it"));
    EXPECT_TRUE(log.Contains("Effect random_effect: count 4000000000 is more than 1000, cut to it"));
    EXPECT_TRUE(log.Contains("Effect boids: count 4294967295 is more than 1000, cut to it"));
}

TEST_F(RandomSpawnersTest, RunnerWithOnePointAlwaysUsesIt)
{
    const core::ptr<effects::Effect> runner = MakeEffect(R"(<random_runner count="3" period="10" cycles_count="2">
        <points><p x="7"/></points><running_effect><image/></running_effect></random_runner>)");
    runner->Start(false);
    SetTime(1010);
    runner->Update();
    SetTime(1020);
    runner->Update();
    // Two ticks of three copies, each placed at the only point, give six copies, all at x = 7.
    EXPECT_EQ(ChildXs(runner), (std::vector<float>(6, 7.0f)));
}

TEST_F(RandomSpawnersTest, RandomEffectSpawnsAtStartAndOnEveryTickUntilItsCycles)
{
    // Only the lower-case image tag is taken as an entry, so the capitalised Image adds nothing,
    // as the entry count of 1 shows.
    const core::ptr<effects::Effect> spawner = MakeEffect(R"(<random_effect x="50" y="60" count="2" period="100" cycles_count="3">
        <running_effects><image x="5" y="6" w="2" h="2"/><Image/></running_effects></random_effect>)");
    ASSERT_EQ(As<effects::RandomEffect>(spawner)->entries.size(), 1u);
    spawner->Start(false);
    // Start makes the first batch at once and counts it as the first of the three cycles. The
    // copies go to the spawner's position, not the image's own (5, 6), and they are started.
    EXPECT_EQ(spawner->GetChildren().size(), 2u);
    EXPECT_EQ(spawner->GetChildren()[0]->GetPosition(), math::Vector2(50, 60));
    EXPECT_TRUE(spawner->GetChildren()[1]->IsRunning());
    // Ticks fall at 1100 and 1200 for the second and third cycles, adding 2 copies each, for 6 in
    // all. 1050 and 1150 fall between ticks, and 1300 and 1400 come after the last cycle.
    for (uint32_t t : {1050u, 1100u, 1150u, 1200u, 1300u, 1400u}) {
        SetTime(t);
        spawner->Update();
    }
    EXPECT_EQ(spawner->GetChildren().size(), 6u);
    EXPECT_FALSE(spawner->IsRunning());
    // Once it has finished spawning, the spawner stays alive while its copies are.
    EXPECT_TRUE(spawner->IsAlive());
}

TEST_F(RandomSpawnersTest, NoMoveKeepsTheCopiesWhereTheirFilePutThem)
{
    const core::ptr<effects::Effect> spawner = MakeEffect(R"(<random_effect x="50" y="60" count="1" no_move="true">
        <running_effects><image x="5" y="6"/></running_effects></random_effect>)");
    spawner->Start(false);
    ASSERT_EQ(spawner->GetChildren().size(), 1u);
    // With no_move, the copy keeps the (5, 6) from its own element instead of moving to the
    // spawner's (50, 60).
    EXPECT_EQ(spawner->GetChildren()[0]->GetPosition(), math::Vector2(5, 6));
}

TEST_F(RandomSpawnersTest, CopiesMadeAtTheStartAreStartedOnce)
{
    const core::ptr<effects::Effect> spawner = MakeEffect(R"(<random_effect count="1">
        <running_effects><particle_system width="2" height="2"><emitter count="4"/></particle_system></running_effects>
      </random_effect>)");
    spawner->Start(false);
    ASSERT_EQ(spawner->GetChildren().size(), 1u);
    // Four particles, matching the emitter's count, show that the emitter ran exactly once when
    // the copy was started.
    EXPECT_EQ(As<effects::ParticleSystem>(spawner->GetChildren()[0])->GetParticles().size(), 4u);
}

TEST_F(RandomSpawnersTest, SpawnersWithNothingToCopyStillCountTheirTicks)
{
    // Three spawners with nothing to copy: one with an empty running effect and no points, one
    // with a point but no running effect, and a random effect with no entries.
    for (const char* xml : {R"(<random_runner count="2" period="100" cycles_count="2"><running_effect/></random_runner>)",
                            R"(<random_runner count="2" period="100" cycles_count="2"><points><p/></points></random_runner>)",
                            R"(<random_effect count="2" period="100" cycles_count="2"/>)"}) {
        // Time is set before each spawner is built, so its ticks fall at 1100 and 1200.
        SetTime(1000);
        const core::ptr<effects::Effect> spawner = MakeEffect(xml);
        spawner->Start(false);
        for (uint32_t t : {1100u, 1200u}) {
            SetTime(t);
            spawner->Update();
        }
        // Although nothing was copied, the two counted cycles still end the spawner, so it is no
        // longer alive.
        EXPECT_TRUE(spawner->GetChildren().empty()) << xml;
        EXPECT_FALSE(spawner->IsAlive()) << xml;
    }
}

TEST_F(RandomSpawnersTest, StoppedLoopingSpawnerStaysInItsListAsAnEmptyNode)
{
    effects::EffectList list;
    // A looping spawner with count 1 and period 100, driven only through the list's updates.
    const core::ptr<effects::Effect> spawner = list.Add(MakeEffect(R"(<random_effect loop="true" count="1" period="100">
        <running_effects><image/></running_effects></random_effect>)"));
    SetTime(1100);
    list.Update();
    // By 1100 the start batch and one tick have each made a copy.
    EXPECT_EQ(spawner->GetChildren().size(), 2u);
    spawner->Stop();
    SetTime(1300);
    list.Update();
    // Once stopped, the looping spawner's copies are gone by the next update, yet the spawner
    // stays in the list and counts as alive.
    EXPECT_TRUE(spawner->GetChildren().empty());
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(spawner->IsAlive());
}

}  // namespace
}  // namespace kinds_test
