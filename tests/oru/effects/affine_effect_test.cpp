// Affine effects: the animation acts about the effect's position, read back
// by pixels; the stack colour is replaced, not multiplied, by nested
// affines while their world transforms compose; the delay shortens life.
#include "oru/effects/affine_effect.h"

#include <gtest/gtest.h>

#include "oru/effects/effect_list.h"
#include "oru/effects/image_effect.h"
#include "tests/oru/effects/kinds_fixture.h"

namespace kinds_test {
namespace {

// Uses the shared kinds fixture as it is, adding no members of its own.
class AffineEffectTest : public KindsTest
{
};

TEST_F(AffineEffectTest, ScalesItsChildrenAboutTheEffectPosition)
{
    const core::ptr<effects::Effect> affine = MakeEffect(R"(<affine>
        <key tm="0"><scale x="1" y="1"/></key>
        <key tm="1000"><scale x="2" y="2"/></key>
        <image w="40" h="20"/></affine>)");
    // The position is set before Start, and every span checked below is centred on (400, 300).
    affine->SetPosition(math::Vector2(400, 300));
    affine->Start(false);

    // Before the first update: the pose at 0 ms.
    affine->Draw();
    auto pixels = ReadBack();
    // At scale 1 the 40-pixel-wide image spans 380 to 420 on row 300, which is 400 minus and plus
    // 20.
    EXPECT_EQ(LitSpan(pixels, 300), std::make_pair(380, 420));

    SetTime(1500);
    affine->Update();
    RestartFrame();
    affine->Draw();
    pixels = ReadBack();
    // 1.5 times 40 by 20 about (400, 300), not about the screen's origin.
    EXPECT_TRUE(SpanNear(LitSpan(pixels, 300), 370, 430));
    // A height of 20 times 1.5 is 30, so the column spans 285 to 315 about y = 300.
    EXPECT_TRUE(SpanNear(LitColumnSpan(pixels, 400), 285, 315));
}

TEST_F(AffineEffectTest, NestedColourReplacesTheOuterOneWhileTransformsCompose)
{
    // Both key frames hold the same pose, so the time given has no effect on the result. The outer
    // scale is 2 and the inner scale 1.5.
    const core::ptr<effects::Effect> affine = MakeEffect(R"(<affine>
        <key tm="0"><scale x="2" y="2"/><color value="ff000080"/></key>
        <key tm="1000"><scale x="2" y="2"/><color value="ff000080"/></key>
        <affine>
          <key tm="0"><scale x="1.5" y="1.5"/><color value="00ff00ff"/></key>
          <key tm="1000"><scale x="1.5" y="1.5"/><color value="00ff00ff"/></key>
          <image w="20" h="10" color="0000ff"/>
        </affine></affine>)");
    affine->SetPosition(math::Vector2(400, 300));
    affine->Start(false);
    SetTime(1200);
    affine->Update();
    affine->Draw();

    const auto pixels = ReadBack();
    // The scales compose to 3, so the 20 by 10 image covers 60 by 30 pixels: 370 to 430 across and
    // 285 to 315 down.
    EXPECT_TRUE(SpanNear(LitSpan(pixels, 300), 370, 430));
    EXPECT_TRUE(SpanNear(LitColumnSpan(pixels, 390), 285, 315));
    // Opaque green: the inner colour alone.
    EXPECT_TRUE(Near(At(pixels, 390, 300), 0xFF00FF00u)) << std::hex << At(pixels, 390, 300);
    // A depth of zero after drawing means every nested affine popped what it pushed onto the
    // transform stack.
    EXPECT_EQ(effects::TransformStack::Instance()->Depth(), 0u);
}

TEST_F(AffineEffectTest, OuterColourTintsItsImagesAtHalfAlpha)
{
    const core::ptr<effects::Effect> affine = MakeEffect(R"(<affine>
        <key tm="0"><scale x="1" y="1"/><color value="ffffff80"/></key>
        <key tm="1000"><scale x="1" y="1"/><color value="ffffff80"/></key>
        <image w="10" h="10"/></affine>)");
    affine->SetPosition(math::Vector2(100, 100));
    affine->Start(false);
    affine->Update();
    affine->Draw();
    // The image takes the outer colour at alpha 0x80, which reads back as 0x80 in each colour
    // channel.
    EXPECT_TRUE(Near(At(ReadBack(), 100, 100), 0xFF808080u)) << std::hex << At(ReadBack(), 100, 100);
}

TEST_F(AffineEffectTest, DelayShortensItsLife)
{
    const core::ptr<effects::Effect> affine = MakeEffect(R"(<affine delay="500">
        <key tm="0"><scale x="1" y="1"/></key>
        <key tm="1000"><scale x="2" y="2"/></key>
        <image w="10" h="10"/></affine>)");
    affine->Start(false);
    // With a 500 ms delay on a 1000 ms animation, 2000 is still within its life.
    affine->UpdateAt(2000);
    EXPECT_TRUE(affine->IsAlive());
    // Its animation has reached only its local time 500.
    math::Matrix m;
    math::Color c;
    As<effects::AffineEffect>(affine)->animation.Evaluate(1000, m, c);
    EXPECT_FLOAT_EQ(m.m[0], 1.5f);
    affine->UpdateAt(2001);
    // One millisecond later the affine is no longer alive.
    EXPECT_FALSE(affine->IsAlive());
}

TEST_F(AffineEffectTest, LoopingAffineStaysInItsListWhenEmpty)
{
    effects::EffectList list;
    const core::ptr<effects::Effect> affine = list.Add(MakeEffect(R"(<affine loop="true">
        <key tm="0"><scale x="1" y="1"/></key><key tm="100"><scale x="1" y="1"/></key>
        <image w="10" h="10"/></affine>)"));
    // Even when stopped, a looping affine remains in the list after its children have gone.
    affine->Stop();
    SetTime(5000);
    list.Update();
    EXPECT_TRUE(affine->GetChildren().empty());
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(AffineEffectTest, CloneKeepsPositionAnimationAndClonedChildren)
{
    const core::ptr<effects::Effect> affine = MakeEffect(R"(<affine x="3" y="4">
        <key tm="0"><scale x="1" y="1"/></key><key tm="700"><scale x="1" y="1"/></key>
        <image w="10" h="10"/></affine>)");
    affine->Start(false);
    affine->UpdateAt(1300);
    // The clone is taken after the original has run for 1300 ms. It must still start fresh, with
    // nothing elapsed and not running.
    const core::ptr<effects::Effect> copy(affine->Clone());
    auto* clone = As<effects::AffineEffect>(copy);
    EXPECT_EQ(clone->GetPosition(), math::Vector2(3, 4));
    EXPECT_EQ(clone->animation.GetLength(), 700u);
    EXPECT_EQ(clone->elapsed, 0u);
    EXPECT_FALSE(clone->IsRunning());
    ASSERT_EQ(clone->GetChildren().size(), 1u);
    // The child is cloned, not shared: the two trees hold different child effects.
    EXPECT_NE(clone->GetChildren()[0], affine->GetChildren()[0]);
    EXPECT_NE(dynamic_cast<effects::ImageEffect*>(clone->GetChildren()[0].get()), nullptr);
}

}  // namespace
}  // namespace kinds_test
