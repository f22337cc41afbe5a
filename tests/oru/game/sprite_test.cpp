#include "oru/game/sprite.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

TEST(Sprite, AnEmptySpriteHasNoAnimation)
{
    game::Sprite sprite;
    EXPECT_TRUE(sprite.GetAnimations().empty());
    EXPECT_EQ(sprite.GetAnimationName(), "");
    sprite.Update();
}

} // namespace
