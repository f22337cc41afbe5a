/*
 * Tests the plain ball: its starting state, placing it on a cell, hit testing with the draw
 * offset, the highlight and pointer animations, running without a sprite, drawing, matching and
 * cloning. Balls come from PlainBall with a 36×30 cell, so a cell's top-left pixel is column×36,
 * row×30, which the position checks rely on.
 */
#include "mz/board/ball.h"

#include <gtest/gtest.h>

#include "mz/board/ball_kinds.h"
#include "tests/mz/board/board_test_support.h"

namespace {

using board_test::MakeSprite;
using board_test::SetGameTime;

// A plain ball with a 36×30 cell and, unless given one, no sprite.
core::ptr<mz::Ball> PlainBall(uint32_t kind, const core::ptr<game::Sprite>& sprite = core::ptr<game::Sprite>())
{
    return core::ptr<mz::Ball>(new mz::Ball(sprite, math::Vector2(36.0f, 30.0f), kind));
}

TEST(Ball, StartsUnplacedWithEveryFieldClear)
{
    core::ptr<mz::Ball> ball = PlainBall(3);
    EXPECT_FALSE(ball->placed);
    EXPECT_EQ(ball->x, 0);
    EXPECT_EQ(ball->targetY, 0);
    EXPECT_FALSE(ball->over || ball->mouseOver || ball->locked);
    EXPECT_EQ(ball->kind, 3u);
    EXPECT_EQ(ball->drawOffset.x, 0.0f);
    // A plain ball counts as alive at any time.
    EXPECT_TRUE(ball->IsAlive(123));
    EXPECT_EQ(ball->GetName(), "default");
}

TEST(Ball, SetCellPlacesTheBallAndItsSpriteButKeepsTheTarget)
{
    core::ptr<mz::Ball> ball = PlainBall(1, MakeSprite("ball_setcell", {"default"}));
    ball->targetX = 9;
    ball->SetCell(2, 3);
    EXPECT_TRUE(ball->placed);
    EXPECT_EQ(ball->x, 2);
    EXPECT_EQ(ball->y, 3);
    EXPECT_EQ(ball->targetX, 9);
    // With a 36×30 cell, SetCell(2, 3) puts the sprite at left 2×36 = 72, top 3×30 = 90, right 72
    // + 36 = 108.
    EXPECT_EQ(ball->sprite->left, 72.0f);
    EXPECT_EQ(ball->sprite->top, 90.0f);
    EXPECT_EQ(ball->sprite->right, 108.0f);
}

TEST(Ball, ContainsHitsTheCellShiftedByTheDrawOffsetEdgesIncluded)
{
    core::ptr<mz::Ball> left = PlainBall(1);
    core::ptr<mz::Ball> right = PlainBall(1);
    // Cell (1, 1) spans x 36–72, y 30–60; cell (2, 1) spans x 72–108.
    left->SetCell(1, 1);
    right->SetCell(2, 1);
    // The border between two cells belongs to both.
    const math::Vector2 border(72.0f, 45.0f);
    EXPECT_TRUE(left->Contains(border));
    EXPECT_TRUE(right->Contains(border));
    // The top-left corner counts; 35.9 is just left of the cell.
    EXPECT_TRUE(left->Contains(math::Vector2(36.0f, 30.0f)));
    EXPECT_FALSE(left->Contains(math::Vector2(35.9f, 45.0f)));

    // Half a cell down: hit half a cell lower.
    left->drawOffset = math::Vector2(0.0f, 15.0f);
    // The offset moves the hit area to y 45–75: 40 misses, 70 and the edge 75 hit, 75.5 misses.
    EXPECT_FALSE(left->Contains(math::Vector2(50.0f, 40.0f)));
    EXPECT_TRUE(left->Contains(math::Vector2(50.0f, 70.0f)));
    EXPECT_TRUE(left->Contains(math::Vector2(50.0f, 75.0f)));
    EXPECT_FALSE(left->Contains(math::Vector2(50.0f, 75.5f)));
}

TEST(Ball, OverAndMouseOverSelectTheirAnimationsOnlyOnChange)
{
    core::ptr<mz::Ball> ball = PlainBall(1, MakeSprite("ball_over", {"default", "over", "mouse_over"}));
    game::Sprite& sprite = *ball->sprite;

    // The first SetOver starts the over animation at time 1000.
    SetGameTime(1000);
    ball->SetOver(true);
    EXPECT_EQ(sprite.GetAnimationName(), "over");
    SetGameTime(2000);
    ball->SetOver(true);  // no change: not restarted
    EXPECT_EQ(sprite.GetStart(), 1000u);

    // Pointer on a highlighted ball, then off again: back to "over".
    ball->SetMouseOver(true);
    EXPECT_EQ(sprite.GetAnimationName(), "mouse_over");
    ball->SetMouseOver(false);
    EXPECT_EQ(sprite.GetAnimationName(), "over");

    // Highlight dropped while the pointer stays: "default", mouseOver kept.
    ball->SetMouseOver(true);
    ball->SetOver(false);
    // So mouse_over is shown only together with the highlight.
    EXPECT_EQ(sprite.GetAnimationName(), "default");
    EXPECT_TRUE(ball->mouseOver);
    EXPECT_FALSE(ball->over);

    // Pointer leaves a ball that is not highlighted.
    ball->SetMouseOver(false);
    EXPECT_EQ(sprite.GetAnimationName(), "default");
    EXPECT_FALSE(ball->mouseOver);
}

TEST(Ball, OperationsOnABallWithoutSpriteChangeOnlyItsFields)
{
    // No sprite: every call must still run, and only the flags change.
    core::ptr<mz::Ball> ball = PlainBall(4);
    ball->SetCell(1, 1);
    ball->SetOver(true);
    ball->SetMouseOver(true);
    ball->PlayAnimation("random");
    ball->SetPaused(true);
    ball->Update(5);
    ball->Draw();
    EXPECT_TRUE(ball->over);
    EXPECT_TRUE(ball->mouseOver);
}

TEST(Ball, DrawPutsTheSpriteBackAtItsCell)
{
    core::ptr<mz::Ball> ball = PlainBall(1, MakeSprite("ball_draw", {"default"}));
    ball->drawOffset = math::Vector2(5.0f, 7.0f);
    ball->Draw();  // unplaced: the sprite is not moved at all
    EXPECT_EQ(ball->sprite->left, 0.0f);
    ball->SetCell(1, 2);
    ball->Draw();
    // At (1, 2) the sprite sits at 36, 60; the drawOffset of (5, 7) is not left on it after Draw.
    EXPECT_EQ(ball->sprite->left, 36.0f);
    EXPECT_EQ(ball->sprite->top, 60.0f);
}

TEST(Ball, BallsMatchOnlyPlainBallsOfOneKind)
{
    const math::Vector2 size(36.0f, 36.0f);
    core::ptr<mz::Ball> three = PlainBall(3);
    core::ptr<mz::Ball> otherThree = PlainBall(3);
    core::ptr<mz::Ball> five = PlainBall(5);
    core::ptr<mz::Ball> colourThree(new mz::RemoveColor(core::ptr<game::Sprite>(), size, 3));
    core::ptr<mz::Ball> twelve = PlainBall(12);
    core::ptr<mz::Ball> row(new mz::RemoveRow(core::ptr<game::Sprite>(), size, 12));

    // A match needs two non-null balls of the plain class with one kind.
    EXPECT_TRUE(mz::BallsMatch(three, otherThree));
    EXPECT_FALSE(mz::BallsMatch(three, five));
    EXPECT_FALSE(mz::BallsMatch(three, core::ptr<mz::Ball>()));
    EXPECT_FALSE(mz::BallsMatch(core::ptr<mz::Ball>(), three));
    // A derived ball never matches, whatever the kind numbers say.
    EXPECT_FALSE(mz::BallsMatch(three, colourThree));
    EXPECT_FALSE(mz::BallsMatch(colourThree, three));
    EXPECT_FALSE(mz::BallsMatch(twelve, row));
    EXPECT_FALSE(mz::BallsMatch(row, row));
}

TEST(Ball, CloneOfASpecialBallIsAPlainBallWithItsOwnSprite)
{
    core::ptr<mz::Ball> row(
        new mz::RemoveRow(MakeSprite("ball_clone", {"default"}), math::Vector2(36.0f, 36.0f), 12));
    row->SetCell(4, 5);
    row->targetY = 6;
    row->locked = true;
    // Clone yields a plain ball, not a row remover: kind, placement, target and lock are copied,
    // and the sprite is a separate object.
    core::ptr<mz::Ball> copy(row->Clone());
    EXPECT_EQ(copy->kind, 12u);
    EXPECT_EQ(copy->GetName(), "default");
    EXPECT_TRUE(copy->placed);
    EXPECT_EQ(copy->x, 4);
    EXPECT_EQ(copy->targetY, 6);
    EXPECT_TRUE(copy->locked);
    ASSERT_TRUE(copy->sprite);
    EXPECT_NE(copy->sprite.get(), row->sprite.get());
    // A plain copy matches plain balls of its number.
    EXPECT_TRUE(mz::BallsMatch(copy, PlainBall(12)));
}

} // namespace
