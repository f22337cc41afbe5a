// Image effects read back pixel by pixel: centred on their position and
// drawn in the transform stack's colour, not their own.
#include "oru/effects/image_effect.h"

#include <gtest/gtest.h>

#include "tests/oru/effects/kinds_fixture.h"

namespace kinds_test {
namespace {

class ImageEffectTest : public KindsTest
{
};

TEST_F(ImageEffectTest, PictureIsCentredOnThePositionInTheStackColour)
{
    const core::ptr<effects::Effect> image = MakeEffect(R"(<image x="5" y="7" w="64" h="32" color="ff0000"/>)");
    ASSERT_TRUE(image);
    EXPECT_EQ(As<effects::ImageEffect>(image)->half_width, 32.0f);
    EXPECT_EQ(As<effects::ImageEffect>(image)->half_height, 16.0f);
    image->SetPosition(math::Vector2(400, 300));
    image->Start(false);
    image->Draw();

    const auto pixels = ReadBack();
    EXPECT_EQ(LitSpan(pixels, 300), std::make_pair(368, 432));
    EXPECT_EQ(LitColumnSpan(pixels, 400), std::make_pair(284, 316));
    // The file's red is replaced by the stack's opaque white.
    EXPECT_EQ(At(pixels, 400, 300), 0xFFFFFFFFu);
}

TEST_F(ImageEffectTest, LivesUntilStoppedAndSharesItsChildrenWithClones)
{
    const core::ptr<effects::Effect> image = MakeEffect(R"(<image w="4" h="4"><effect/><image/></image>)");
    ASSERT_EQ(image->GetChildren().size(), 2u);
    const core::ptr<effects::Effect> copy(image->Clone());
    EXPECT_EQ(copy->GetChildren()[1], image->GetChildren()[1]);
    EXPECT_FALSE(copy->IsAlive());
    copy->Start(false);
    EXPECT_TRUE(copy->IsAlive());
    EXPECT_TRUE(image->GetChildren()[1]->IsRunning());
    copy->Update();
    EXPECT_TRUE(copy->IsAlive());
    copy->Stop();
    EXPECT_FALSE(copy->IsAlive());
}

}  // namespace
}  // namespace kinds_test
