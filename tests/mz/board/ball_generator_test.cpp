/*
 * Tests the ball generator: kinds registered with a weight and a delay, the draw bag and colour
 * bag built from them, random, numbered and map-character creation, and per-ball sprite copies.
 * The fixture keeps one generator with 36×36 balls and caches one template sprite per kind, so a
 * test can compare a ball's sprite with its template by address. Bags fill on the first draw or on
 * an explicit rebuild, and Advance moves the delay counter.
 */
#include "mz/board/ball_generator.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "mz/board/ball_kinds.h"
#include "tests/mz/board/board_test_support.h"

namespace {

using board_test::MakeSprite;

// Counts the entries equal to kind; a kind allowed into a bag appears there weight times, so this
// reads its weight back out.
size_t CountOf(const std::vector<uint32_t>& bag, uint32_t kind)
{
    return static_cast<size_t>(std::count(bag.begin(), bag.end(), kind));
}

class Generator : public ::testing::Test {
protected:
    Generator() { generator.ballSize = math::Vector2(36.0f, 36.0f); }

    // Every kind of the factory, each with a sprite of its own name.
    void RegisterAll(uint32_t weight)
    {
        // Kinds 1 to 8 get the given weight and every other listed kind gets 0, none delayed, so
        // only 1 to 8 can be drawn at random.
        for (uint32_t kind : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u,
                              20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 29u, 30u})
            generator.AddKind(kind, Sprite(kind), kind <= 8 ? weight : 0, 0);
    }

    // Returns the cached template for a kind, made on first use with only a default animation, so
    // every call for one kind gives the same pointer.
    core::ptr<game::Sprite> Sprite(uint32_t kind)
    {
        auto found = sprites.find(kind);
        if (found == sprites.end())
            found = sprites.emplace(kind, MakeSprite("kind" + std::to_string(kind), {"default"})).first;
        return found->second;
    }

    mz::BallGenerator generator;
    std::map<uint32_t, core::ptr<game::Sprite>> sprites;
};

TEST_F(Generator, StartsEmptyAndDrawsNothing)
{
    EXPECT_TRUE(generator.kinds.empty());
    EXPECT_EQ(generator.counter, 0u);
    EXPECT_FALSE(generator.resizeSprites || generator.disableSpriteEffects);
    EXPECT_FALSE(generator.CreateRandomBall());
    // A kind never registered gives nothing.
    EXPECT_FALSE(generator.CreateBall(3));
    EXPECT_FALSE(generator.CreateBallFromChar('3'));
}

TEST_F(Generator, BagsHoldEachAllowedKindWeightTimesInKindOrder)
{
    generator.AddKind(12, Sprite(12), 5, 0);
    generator.AddKind(1, Sprite(1), 100, 0);
    generator.AddKind(3, Sprite(3), 100, 0);
    generator.AddKind(2, Sprite(2), 100, 0);
    generator.AddKind(13, Sprite(13), 7, 2);  // delayed: never in a bag
    generator.AddKind(14, Sprite(14), 0, 0);  // weight 0: never drawn
    generator.RebuildBag();
    generator.RebuildColorBag();

    // Although registered as 12, 1, 3, 2, the bag is in kind order: ones at 0–99, twos at 100–199,
    // threes at 200–299, then five twelves at 300–304, 305 in all.
    ASSERT_EQ(generator.bag.size(), 305u);
    EXPECT_EQ(generator.bag.front(), 1u);
    EXPECT_EQ(generator.bag[100], 2u);
    EXPECT_EQ(generator.bag[299], 3u);
    EXPECT_EQ(generator.bag[300], 12u);
    EXPECT_EQ(CountOf(generator.bag, 12), 5u);
    EXPECT_EQ(CountOf(generator.bag, 13), 0u);
    EXPECT_EQ(CountOf(generator.bag, 14), 0u);
    // The colour bag holds the three 100-weight kinds, 300 entries, and leaves out 12 despite its
    // weight.
    EXPECT_EQ(generator.colorBag.size(), 300u);
    EXPECT_EQ(CountOf(generator.colorBag, 12), 0u);

    // Registered kinds stay creatable by number whatever their weight or delay.
    EXPECT_EQ(generator.CreateBall(14)->kind, 14u);
    EXPECT_EQ(generator.CreateBall(13)->kind, 13u);

    // Advance lets the delayed kind in once the counter reaches its delay.
    generator.Advance();
    // One Advance makes the counter 1, still below the delay of 2; the second reaches 2 and adds
    // kind 13 seven times, its weight.
    EXPECT_EQ(CountOf(generator.bag, 13), 0u);
    generator.Advance();
    EXPECT_EQ(CountOf(generator.bag, 13), 7u);
}

TEST_F(Generator, RandomDrawsFollowTheWeights)
{
    generator.AddKind(1, Sprite(1), 100, 0);
    generator.AddKind(2, Sprite(2), 0, 0);
    generator.AddKind(12, Sprite(12), 100, 0);
    std::map<uint32_t, int> seen;
    for (int i = 0; i < 400; ++i)
        ++seen[generator.CreateRandomBall()->kind];
    EXPECT_EQ(seen.count(2), 0u);
    // Equal weights of 100 expect about 200 each from 400 draws; the bound of 120 allows for
    // random spread.
    EXPECT_GT(seen[1], 120);
    EXPECT_GT(seen[12], 120);
}

TEST_F(Generator, BagsAreRebuiltOnlyWhenFoundEmpty)
{
    generator.AddKind(1, Sprite(1), 100, 0);
    // This draw builds the bag from the registry as it is now: 100 copies of kind 1.
    ASSERT_TRUE(generator.CreateRandomBall());
    // A change after the first draw does not reach the bag.
    generator.AddKind(1, Sprite(1), 0, 0);
    generator.AddKind(2, Sprite(2), 50, 0);
    EXPECT_EQ(generator.bag.size(), 100u);
    EXPECT_EQ(generator.kinds.at(1).weight, 0u);

    // After Clear only the new registry counts.
    generator.Clear();
    EXPECT_TRUE(generator.bag.empty() && generator.colorBag.empty() && generator.kinds.empty());
    generator.AddKind(5, Sprite(5), 100, 0);
    generator.AddKind(16, Sprite(16), 0, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(generator.CreateRandomBall()->kind, 5u);
    // Kind 16 has weight 0 yet still creates a ball, whose kind comes from the colour bag; with
    // only 5 weighted, that is 5.
    EXPECT_EQ(generator.CreateBall(16)->kind, 5u);
}

TEST_F(Generator, RandomColourRemoverTakesAnAllowedColourAndItsOwnSprite)
{
    RegisterAll(0);
    generator.AddKind(2, Sprite(2), 100, 0);
    generator.AddKind(5, Sprite(5), 100, 0);
    // After RegisterAll(0) only 2 and 5 carry weight, so those are the only colours the 'f' ball
    // can take.
    for (int i = 0; i < 30; ++i) {
        core::ptr<mz::Ball> ball = generator.CreateBallFromChar('f');
        ASSERT_TRUE(ball);
        ASSERT_NE(dynamic_cast<mz::RemoveColor*>(ball.get()), nullptr);
        EXPECT_TRUE(ball->kind == 2 || ball->kind == 5) << ball->kind;
        EXPECT_EQ(ball->sprite->GetAnimationName(), "default");  // the kind-16 template has no default_N
        EXPECT_NE(ball->sprite.get(), Sprite(16).get());
    }
}

TEST_F(Generator, RandomColourRemoverWithoutAllowedColourIsNoBall)
{
    RegisterAll(0);
    // Every weight is 0, so the colour bag is empty: kind 16 finds no colour and the random draw
    // finds nothing either.
    EXPECT_FALSE(generator.CreateBall(16));
    EXPECT_FALSE(generator.CreateRandomBall());
}

TEST_F(Generator, MapCharactersMakeTheirKindsAndClasses)
{
    RegisterAll(100);
    const struct {
        char c;
        uint32_t kind;
        const char* name;
    } cases[] = {
        {'1', 1, "default"}, {'8', 8, "default"}, {'a', 11, "badball"}, {'e', 12, "remove_row"},
        {'c', 13, "remove_col"}, {'d', 14, "remove_cross"}, {'b', 15, "remove_block"},
        {'j', 17, "remove_diag"}, {'i', 18, "remove_diag"}, {'k', 19, "remove_diag_cross"},
        {'l', 20, "addtime"}, {'m', 21, "replater"}, {'n', 22, "makebadballs"},
        {'g', 1, "remove_color"}, {'h', 2, "remove_color"}, {'q', 3, "remove_color"},
        {'o', 4, "remove_color"}, {'p', 5, "remove_color"}, {'r', 6, "remove_color"},
        {'s', 7, "remove_color"}, {'t', 8, "remove_color"},
    };
    for (const auto& c : cases) {
        core::ptr<mz::Ball> ball = generator.CreateBallFromChar(c.c);
        ASSERT_TRUE(ball) << c.c;
        EXPECT_EQ(ball->kind, c.kind) << c.c;
        EXPECT_EQ(ball->GetName(), c.name) << c.c;
        EXPECT_FALSE(ball->placed);
    }
    // The single-colour removers use the sprites of their own numbers.
    core::ptr<mz::Ball> three = generator.CreateBallFromChar('q');
    // 'q' looks up registry kind 25 for its sprite, while the ball it makes carries colour 3 as
    // its kind.
    EXPECT_EQ(generator.KindOfChar('q'), 25u);
    EXPECT_EQ(dynamic_cast<mz::RemoveColor*>(three.get()) != nullptr, true);
    // Digits outside 1–8, letters past the table, upper case, space and NUL all give no ball.
    for (char c : {'0', '9', 'u', 'z', 'A', 'E', ' ', '\0'})
        EXPECT_FALSE(generator.CreateBallFromChar(c)) << static_cast<int>(c);
}

TEST_F(Generator, EveryBallGetsItsOwnSpriteSizedAndFlaggedAsAsked)
{
    generator.AddKind(3, Sprite(3), 100, 0);
    // The sprite copy takes spriteSize (32×30) and the ball's cell takes ballSize (40×20); the two
    // are set independently.
    generator.resizeSprites = true;
    generator.spriteSize = math::Vector2(32.0f, 30.0f);
    generator.ballSize = math::Vector2(40.0f, 20.0f);
    core::ptr<mz::Ball> a = generator.CreateBall(3);
    core::ptr<mz::Ball> b = generator.CreateBall(3);
    ASSERT_TRUE(a->sprite && b->sprite);
    // Each creation copies the template, so two balls of one kind never share a sprite.
    EXPECT_NE(a->sprite.get(), b->sprite.get());
    EXPECT_NE(a->sprite.get(), Sprite(3).get());
    EXPECT_EQ(a->sprite->right - a->sprite->left, 32.0f);
    EXPECT_EQ(a->sprite->bottom - a->sprite->top, 30.0f);
    EXPECT_EQ(a->cellSize.x, 40.0f);
    EXPECT_EQ(a->cellSize.y, 20.0f);
    EXPECT_FALSE(a->sprite->GetCurrent()->GetEffectsDisabled());
    // Without resizing the template's own size stays; the preview's balls
    // draw no sprite effects.
    generator.resizeSprites = false;
    generator.disableSpriteEffects = true;
    core::ptr<mz::Ball> c = generator.CreateBall(3);
    // Unresized, right stays at the template's 36 rather than following ballSize's 40.
    EXPECT_EQ(c->sprite->right, 36.0f);
    EXPECT_TRUE(c->sprite->GetCurrent()->GetEffectsDisabled());
    // Disabling effects on the copy leaves the template untouched.
    EXPECT_FALSE(Sprite(3)->GetCurrent()->GetEffectsDisabled());
}

} // namespace
