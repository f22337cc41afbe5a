// Fly effects: the path with and without its bulge, which end comes from
// where, and the finishing effect started once in the global layer.
#include "oru/effects/fly_effect.h"

#include <cmath>

#include <gtest/gtest.h>

#include "oru/effects/effect_list.h"
#include "oru/effects/image_effect.h"
#include "tests/oru/effects/kinds_fixture.h"

namespace kinds_test {
namespace {

using effects::FlyEffect;

class FlyEffectTest : public KindsTest
{
protected:
    // The global layer in which a finished fly starts its finishing copy.
    static effects::EffectLayer& Layer() { return *effects::EffectLayer::Instance(); }
};

TEST_F(FlyEffectTest, ChildrenAreDrawnAtThePointReached)
{
    const core::ptr<effects::Effect> fly = MakeEffect(R"(<fly to_x="350" to_y="450"><image w="10" h="10"/></fly>)");
    fly->SetPosition(math::Vector2(50, 50));
    fly->Start(false);
    auto* kind = As<FlyEffect>(fly);
    EXPECT_EQ(kind->from, math::Vector2(50, 50));
    // From (50, 50) to (350, 450) is sqrt(300² + 400²) = 500, and the test expects that flight to
    // take 2500.
    EXPECT_FLOAT_EQ(kind->distance, 500.0f);
    EXPECT_EQ(kind->duration, 2500u);

    SetTime(2250);
    fly->Update();
    // Started at 1000, at 2250 the flight is 1250 into 2500, half way, so the point is the
    // midpoint of (50, 50) and (350, 450).
    EXPECT_EQ(kind->current, math::Vector2(200, 250));
    // The update leaves no transform on the stack.
    EXPECT_EQ(effects::TransformStack::Instance()->GetMatrix(), math::Matrix::Identity);
    fly->Draw();
    const auto pixels = ReadBack();
    // The 10-wide image is drawn centred on x 200 in row 250, and nothing is left at the starting
    // point.
    EXPECT_EQ(LitSpan(pixels, 250), std::make_pair(195, 205));
    EXPECT_EQ(At(pixels, 50, 50), 0xFF000000u);
}

TEST_F(FlyEffectTest, BulgeLiesAlongTheNormalAtItsPoint)
{
    const core::ptr<effects::Effect> fly =
        MakeEffect(R"(<fly to_x="300" to_y="400" disp="0.2"><image/></fly>)");
    fly->Start(false);
    auto* kind = As<FlyEffect>(fly);
    // The direction to (300, 400) is (0.6, 0.8); the normal is that turned a quarter, (-0.8, 0.6).
    EXPECT_NEAR(kind->normal.x, -0.8f, 1e-6);
    EXPECT_NEAR(kind->normal.y, 0.6f, 1e-6);
    fly->UpdateAt(1750);  // progress 0.3
    // At 0.3 the straight path is at (90, 120); disp 0.2 times the distance 500 gives an offset of
    // 100 along the normal, (-80, 60), so (10, 180).
    EXPECT_NEAR(kind->current.x, 10.0f, 1e-3);
    EXPECT_NEAR(kind->current.y, 180.0f, 1e-3);
    fly->UpdateAt(3500);  // the end: no offset
    EXPECT_NEAR(kind->current.x, 300.0f, 1e-3);
    EXPECT_NEAR(kind->current.y, 400.0f, 1e-3);
}

TEST_F(FlyEffectTest, OneEndFromTheFileTheOtherFromThePositionAtStart)
{
    // Each case starts at position (50, 60); from_ wins over to_ when both are given, and with
    // neither the target comes from x and y.
    const struct {
        const char* xml;
        math::Vector2 from, to;
    } cases[] = {
        {R"(<fly to_x="300" to_y="400"><image/></fly>)", {50, 60}, {300, 400}},
        {R"(<fly from_x="300" from_y="400"><image/></fly>)", {300, 400}, {50, 60}},
        {R"(<fly to_x="1" to_y="2" from_x="300" from_y="400"><image/></fly>)", {300, 400}, {50, 60}},
        {R"(<fly x="7" y="8"><image/></fly>)", {50, 60}, {7, 8}},
        {R"(<fly to_x="300"><image/></fly>)", {50, 60}, {300, 0}},  // a missing partner reads 0
    };
    for (const auto& c : cases) {
        const core::ptr<effects::Effect> fly = MakeEffect(c.xml);
        fly->SetPosition(math::Vector2(50, 60));
        fly->Start(false);
        EXPECT_EQ(As<FlyEffect>(fly)->from, c.from) << c.xml;
        EXPECT_EQ(As<FlyEffect>(fly)->to, c.to) << c.xml;
    }
}

TEST_F(FlyEffectTest, FinishEffectStartsOnceAtTheEndInTheGlobalLayer)
{
    effects::EffectList list;
    const core::ptr<effects::Effect> fly = list.Add(MakeEffect(R"(<fly to_x="300" to_y="400">
        <image/><finish_effect x="1"><image w="4" h="4"/><nothing/></finish_effect></fly>)"));
    SetTime(3500);  // exactly the duration: not yet past the end
    list.Update();
    EXPECT_EQ(Layer().Count(), 0u);
    EXPECT_EQ(list.Count(), 1u);
    SetTime(3501);
    // One past the end, the fly dies, leaves the list and puts one copy of its finishing effect in
    // the layer.
    list.Update();
    ASSERT_EQ(Layer().Count(), 1u);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(fly->IsAlive());
    // A later update starts no second copy.
    fly->UpdateAt(4000);
    EXPECT_EQ(Layer().Count(), 1u);

    // The copy stands at the end and runs.
    Layer().Update();
    EXPECT_EQ(Layer().Count(), 1u);
    RestartFrame();
    Layer().Draw();
    const auto pixels = ReadBack();
    // The 4-wide copy is centred on the end point (300, 400), whatever the finishing element's own
    // x.
    EXPECT_EQ(LitSpan(pixels, 400), std::make_pair(298, 302));
}

TEST_F(FlyEffectTest, FlyWithoutChildrenGoesAtOnceAndSpawnsNothing)
{
    effects::EffectList list;
    list.Add(MakeEffect(R"(<fly to_x="300" to_y="0"><finish_effect><image/></finish_effect></fly>)"));
    // With nothing to draw the fly is gone at the first update, and its finishing effect is never
    // started.
    SetTime(1100);
    list.Update();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(Layer().Count(), 0u);
}

TEST_F(FlyEffectTest, FlightOfNoDurationEndsAtTheNextUpdate)
{
    // Speed 0, a negative speed and a zero distance each give a flight of no duration.
    for (const char* xml : {R"(<fly to_x="300" to_y="400" speed="0"><image/></fly>)",
                            R"(<fly to_x="300" to_y="400" speed="-50"><image/></fly>)",
                            R"(<fly to_x="0" to_y="0" disp="0.5"><image/></fly>)"}) {
        const core::ptr<effects::Effect> fly = MakeEffect(xml);
        fly->Start(false);
        EXPECT_EQ(As<FlyEffect>(fly)->duration, 0u) << xml;
        fly->UpdateAt(1000);
        EXPECT_FALSE(fly->IsAlive()) << xml;
        EXPECT_EQ(As<FlyEffect>(fly)->current, As<FlyEffect>(fly)->to) << xml;
    }
}

TEST_F(FlyEffectTest, RandomBulgeDiffersFromStartToStart)
{
    const core::ptr<effects::Effect> proto = MakeEffect(R"(<fly to_x="300" to_y="400" rf="0.1"><image/><image/></fly>)");
    std::vector<float> heights;
    for (int i = 0; i < 2; ++i) {
        // Each round clones the prototype, so the children are new objects and each start draws
        // its own bulge.
        const core::ptr<effects::Effect> fly(proto->Clone());
        ASSERT_EQ(fly->GetChildren().size(), 2u);
        EXPECT_NE(fly->GetChildren()[0], proto->GetChildren()[0]);
        fly->Start(false);
        const auto& points = As<FlyEffect>(fly)->spline.GetPoints();
        ASSERT_EQ(points.size(), 3u);
        // The spline's middle point sits at 0.3 along the path, with a height within rf of zero.
        EXPECT_FLOAT_EQ(points[1].first, 0.3f);
        EXPECT_LE(std::abs(points[1].second), 0.1f);
        heights.push_back(points[1].second);
    }
    EXPECT_NE(heights[0], heights[1]);
}

}  // namespace
}  // namespace kinds_test
