// The flock: its start, the speed limits, the bound, sight, the mouse and
// the heading the sprites are drawn at.
#include "oru/effects/boids_effect.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/oru/effects/kinds_fixture.h"

namespace kinds_test {
namespace {

using effects::Boid;
using effects::BoidsEffect;

constexpr float kBoidPi = 3.1415927f;

class BoidsEffectTest : public KindsTest
{
protected:
    // One boid at the point with the velocity; steps of no time move nothing.
    core::ptr<effects::Effect> Lone(float x, float y, float vx, float vy, const std::string& attributes = "")
    {
        core::ptr<effects::Effect> flock = MakeEffect("<boids count=\"1\" " + attributes + "/>");
        Boid& boid = As<BoidsEffect>(flock)->boids.at(0);
        boid.x = x;
        boid.y = y;
        boid.vx = vx;
        boid.vy = vy;
        return flock;
    }
};

TEST_F(BoidsEffectTest, FlockStartsOnThePositionWithSmallRandomVelocities)
{
    const core::ptr<effects::Effect> flock = MakeEffect(R"(<boids x="200" y="100"/>)");
    const auto& boids = As<BoidsEffect>(flock)->boids;
    ASSERT_EQ(boids.size(), 5u);
    for (uint32_t i = 0; i < boids.size(); ++i) {
        EXPECT_EQ(boids[i].id, i);
        EXPECT_EQ(boids[i].x, 200.0f);
        EXPECT_EQ(boids[i].y, 100.0f);
        EXPECT_LE(std::abs(boids[i].vx), 50.0f);
        EXPECT_LE(std::abs(boids[i].vy), 20.0f);
        EXPECT_FALSE(boids[i].sprite);
    }
    EXPECT_EQ(As<BoidsEffect>(MakeEffect(R"(<boids count="5000"/>)"))->boids.size(), BoidsEffect::kMaxCount);
    EXPECT_TRUE(As<BoidsEffect>(MakeEffect(R"(<boids count="0"/>)"))->boids.empty());
}

TEST_F(BoidsEffectTest, SpeedIsHeldBetweenItsLimits)
{
    const struct {
        float vx, vy, wantX, wantY;
    } cases[] = {
        {360, 480, 300, 400},  // 600 long: cut to 500, same direction
        {30, 40, 33, 44},      // 50 long: a tenth faster, not straight to 100
        {120, 160, 120, 160},  // 200: untouched
    };
    for (const auto& c : cases) {
        const core::ptr<effects::Effect> flock = Lone(400, 300, c.vx, c.vy);
        flock->Start(false);
        flock->UpdateAt(1000);
        const Boid& boid = As<BoidsEffect>(flock)->boids[0];
        EXPECT_NEAR(boid.vx, c.wantX, 1e-3) << c.vx;
        EXPECT_NEAR(boid.vy, c.wantY, 1e-3) << c.vx;
    }
}

TEST_F(BoidsEffectTest, BoundPushesBackAndTimeMovesTheBoid)
{
    const core::ptr<effects::Effect> flock = Lone(-100, 700, 0, 0, R"(min_speed="0")");
    flock->Start(false);
    SetTime(1500);
    flock->Update();
    const Boid& boid = As<BoidsEffect>(flock)->boids[0];
    EXPECT_FLOAT_EQ(boid.vx, 50.0f);
    EXPECT_FLOAT_EQ(boid.vy, -50.0f);
    EXPECT_FLOAT_EQ(boid.x, -75.0f);  // half a second at 50
    EXPECT_FLOAT_EQ(boid.y, 675.0f);
    SetTime(1600);
    flock->Update();
    EXPECT_FLOAT_EQ(boid.vx, 100.0f);
}

TEST_F(BoidsEffectTest, SightReachesAheadToItsDistanceAndNeverBehind)
{
    const core::ptr<effects::Effect> flock = MakeEffect(R"(<boids count="4"/>)");
    auto* kind = As<BoidsEffect>(flock);
    auto& b = kind->boids;
    b[0].x = 100, b[0].y = 100, b[0].vx = 10, b[0].vy = 0;
    b[1].x = 200, b[1].y = 100;  // exactly 100 ahead
    b[2].x = 99, b[2].y = 100;   // just behind
    b[3].x = 201, b[3].y = 100;  // beyond sight
    EXPECT_TRUE(kind->IsVisible(b[0], b[1]));
    EXPECT_FALSE(kind->IsVisible(b[0], b[2]));
    EXPECT_FALSE(kind->IsVisible(b[0], b[3]));
    // Only the one in sight pulls.
    const math::Vector2 pull = kind->CohesionForce(b[0]);
    EXPECT_FLOAT_EQ(pull.x, 1.0f);
    EXPECT_FLOAT_EQ(pull.y, 0.0f);
    b[1].vx = 18;
    EXPECT_FLOAT_EQ(kind->AlignmentForce(b[0]).x, 1.0f);
    // Separation only from those in sight and nearer than min_distance.
    b[1].x = 105;
    b[2].x = 95;
    EXPECT_FLOAT_EQ(kind->SeparationForce(b[0]).x, -5.0f);
}

TEST_F(BoidsEffectTest, MouseRepelsWithinSightOnlyWhenAsked)
{
    // The mouse without a device stands at (0, 0).
    const struct {
        float x, k, want;
    } cases[] = {{30, 1, 30}, {100, 1, 0}, {30, 0, 0}};
    for (const auto& c : cases) {
        const core::ptr<effects::Effect> flock =
            Lone(c.x, 0, 0, 0, "min_speed=\"0\" from_mouse_k=\"" + std::to_string(c.k) + "\"");
        flock->Start(false);
        flock->UpdateAt(1000);
        EXPECT_FLOAT_EQ(As<BoidsEffect>(flock)->boids[0].vx, c.want) << c.x << " " << c.k;
    }
}

TEST_F(BoidsEffectTest, HeadingFacesTheDirectionOfTravelPlusPi)
{
    const struct {
        float vx, vy, theta;
    } cases[] = {{5, 0, kBoidPi}, {0, 5, 1.5f * kBoidPi}, {0, 0, 0.5f * kBoidPi}, {-5, 0, 0}, {0, -5, 0.5f * kBoidPi},
                 {3, 3, 1.25f * kBoidPi}};
    for (const auto& c : cases) {
        Boid boid;
        boid.vx = c.vx;
        boid.vy = c.vy;
        EXPECT_NEAR(BoidsEffect::Heading(boid), c.theta, 1e-5) << c.vx << ", " << c.vy;
    }
}

TEST_F(BoidsEffectTest, DrawRestoresTheFilteringAndTheWorld)
{
    // A sprite file that cannot be read still gives every boid a sprite.
    const core::ptr<effects::Effect> flock = MakeEffect(R"(<boids count="3" filtering="point" filename="data/sprites/none.xml"/>)");
    ASSERT_TRUE(As<BoidsEffect>(flock)->boids[0].sprite);
    EXPECT_NE(As<BoidsEffect>(flock)->boids[0].sprite, As<BoidsEffect>(flock)->boids[1].sprite);
    renderer->SetFiltering(2);
    flock->Start(false);
    flock->Draw();
    EXPECT_EQ(renderer->GetFiltering(), 2);
    EXPECT_EQ(renderer->GetWorld(), math::Matrix::Identity);
    EXPECT_EQ(As<BoidsEffect>(flock)->filtering, 1);
    // Stopped, it is no longer alive.
    flock->Stop();
    EXPECT_FALSE(flock->IsAlive());
}

}  // namespace
}  // namespace kinds_test
