/*
 * Tests the special ball kinds: their kind numbers and names, that none of them matches, the
 * token's value, the ghost's lifetime across the 32-bit clock wrap, the colour remover's numbered
 * animations, and the replater and bad-ball maker acting on a board. The periodic tests place a
 * ball on a fresh 22×16 board at game time 1000, bind it with SetBoard, then call Update with
 * explicit times. An Update at least one period after lastAction acts on a live board and sets
 * lastAction to its time; a paused board sets it without acting. Without a board, Update does
 * nothing.
 */
#include "mz/board/ball_kinds.h"

#include <memory>

#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "tests/mz/board/board_test_support.h"

namespace {

using board_test::MakeSprite;
using board_test::SetGameTime;

// One 36×36 cell size for every ball built in this file.
const math::Vector2 kCell(36.0f, 36.0f);

TEST(BallKinds, NamesKindNumbersAndNoneEverMatches)
{
    const core::ptr<game::Sprite> none;
    const struct {
        core::ptr<mz::Ball> ball;
        uint32_t kind;
        const char* name;
    } cases[] = {
        {core::ptr<mz::Ball>(new mz::BadBall(none, kCell, 11)), 11, "badball"},
        {core::ptr<mz::Ball>(new mz::RemoveRow(none, kCell, 12)), 12, "remove_row"},
        {core::ptr<mz::Ball>(new mz::RemoveCol(none, kCell, 13)), 13, "remove_col"},
        {core::ptr<mz::Ball>(new mz::RemoveCross(none, kCell, 14)), 14, "remove_cross"},
        {core::ptr<mz::Ball>(new mz::RemoveBlock(none, kCell, 15)), 15, "remove_block"},
        {core::ptr<mz::Ball>(new mz::RemoveColor(none, kCell, 6)), 6, "remove_color"},
        {core::ptr<mz::Ball>(new mz::RemoveDiagonalLeft(none, kCell, 17)), 17, "remove_diag"},
        {core::ptr<mz::Ball>(new mz::RemoveDiagonalRight(none, kCell, 18)), 18, "remove_diag"},
        {core::ptr<mz::Ball>(new mz::RemoveDiagonalCross(none, kCell, 19)), 19, "remove_diag_cross"},
        {core::ptr<mz::Ball>(new mz::AddTime(none, kCell, 20)), 20, "addtime"},
        {core::ptr<mz::Ball>(new mz::ReplaterBall(none, kCell, 21)), 21, "replater"},
        {core::ptr<mz::Ball>(new mz::MakeBadBall(none, kCell, 22)), 22, "makebadballs"},
        {core::ptr<mz::Ball>(new mz::Token(none, kCell, 5)), 1000, "token"},
        {core::ptr<mz::Ball>(new mz::Ghost(0, 300, kCell)), 9999, "default"},
    };
    // Token, built with 5, reports kind 1000, and Ghost reports 9999 under the name "default";
    // every other kind keeps the number passed in.
    for (const auto& c : cases) {
        EXPECT_EQ(c.ball->kind, c.kind) << c.name;
        EXPECT_EQ(c.ball->GetName(), c.name);
        EXPECT_FALSE(c.ball->Matches(c.ball)) << c.name;
        // A plain ball of the same number still fails to match, so matching depends on the class,
        // not on the number alone.
        core::ptr<mz::Ball> plain(new mz::Ball(none, kCell, c.kind));
        EXPECT_FALSE(mz::BallsMatch(plain, c.ball)) << c.name;
    }
}

TEST(BallKinds, TokenKeepsItsValueAndGhostHasNoSprite)
{
    mz::Token token(core::ptr<game::Sprite>(), kCell, 10);
    EXPECT_EQ(token.value, 10);
    mz::Ghost ghost(1000, 300, kCell);
    EXPECT_FALSE(ghost.sprite);
    EXPECT_EQ(ghost.createdAt, 1000u);
    EXPECT_EQ(ghost.lifetime, 300u);
}

TEST(BallKinds, GhostLivesExactlyItsLifetimeAcrossTheClockWrap)
{
    mz::Ghost ghost(1000, 300, kCell);
    EXPECT_TRUE(ghost.IsAlive(1000));
    EXPECT_TRUE(ghost.IsAlive(1300));
    EXPECT_FALSE(ghost.IsAlive(1301));
    // Created 256 before the wrap: elapsed time taken modulo 2^32 is 0x110 = 272 at 0x10, within
    // 300, and 0x200 = 512 at 0x100, past it.
    mz::Ghost late(0xFFFFFF00u, 300, kCell);
    EXPECT_TRUE(late.IsAlive(0x10));
    EXPECT_FALSE(late.IsAlive(0x100));
}

TEST(BallKinds, ColourRemoverShowsItsColourInItsAnimations)
{
    core::ptr<game::Sprite> sprite = MakeSprite("remove_color4", {"default", "default_4", "over_4"});
    mz::RemoveColor ball(sprite, kCell, 4);
    EXPECT_EQ(sprite->GetAnimationName(), "default_4");
    ball.SetOver(true);
    EXPECT_EQ(sprite->GetAnimationName(), "over_4");
    // The pointer uses the plain names, which this sprite lacks.
    ball.SetMouseOver(true);
    EXPECT_EQ(sprite->GetAnimationName(), "over_4");
    ball.SetOver(false);
    // Dropping the highlight returns to default_4 though the pointer flag is still set.
    EXPECT_EQ(sprite->GetAnimationName(), "default_4");
}

class PeriodicKinds : public ::testing::Test {
protected:
    // One board per test, held by unique_ptr so a test can destroy it while balls still refer to
    // it.
    PeriodicKinds() : board(new mz::Board(22, 16)) { SetGameTime(1000); }

    int Plate(int x, int y) const { return board->cells.At(x, y).plate; }

    // Counts plated cells over the whole board; the loop bounds must match the 22×16 in the
    // constructor.
    int PlatedCells() const
    {
        int count = 0;
        for (int x = 0; x < 22; ++x)
            for (int y = 0; y < 16; ++y)
                count += board->cells.At(x, y).plate != 0 ? 1 : 0;
        return count;
    }

    template <class Kind>
    core::ptr<Kind> Place(int x, int y, uint32_t kind)
    {
        // Places the spriteless ball before binding it; binding restarts the maker's period at
        // game time 1000, as the maker test checks.
        core::ptr<Kind> ball(new Kind(core::ptr<game::Sprite>(), kCell, kind));
        board->PlaceBall(x, y, ball);
        ball->SetBoard(*board);
        return ball;
    }

    std::unique_ptr<mz::Board> board;
};

TEST_F(PeriodicKinds, ReplaterPlatesItsCellThenItsNeighboursAlternately)
{
    core::ptr<mz::ReplaterBall> replater = Place<mz::ReplaterBall>(5, 5, 21);
    EXPECT_EQ(replater->period, 5000u);
    replater->Update(4999);  // less than one period after 0
    EXPECT_EQ(PlatedCells(), 0);
    // 6000 is at least a period past the start, so the first action plates the replater's own cell
    // and lastAction becomes 6000.
    replater->Update(6000);
    EXPECT_EQ(Plate(5, 5), 1);
    EXPECT_EQ(PlatedCells(), 1);
    replater->Update(10999);
    EXPECT_EQ(PlatedCells(), 1);
    // Exactly a period later the second action plates the eight neighbours: 1 + 8 = 9 cells, with
    // the own cell still at 1.
    replater->Update(11000);
    EXPECT_EQ(PlatedCells(), 9);
    EXPECT_EQ(Plate(5, 5), 1);
    EXPECT_EQ(Plate(4, 4), 1);
    EXPECT_EQ(Plate(6, 6), 1);
    // The third action goes back to the own cell, raising it to 2.
    replater->Update(16000);
    EXPECT_EQ(Plate(5, 5), 2);
    EXPECT_EQ(Plate(4, 4), 1);
}

TEST_F(PeriodicKinds, ReplaterSkipsRowZeroColumnZeroAndCellsBeyondTheBoard)
{
    core::ptr<mz::ReplaterBall> corner = Place<mz::ReplaterBall>(1, 1, 21);
    // Setting neighboursNext makes the first action plate neighbours instead of the own cell.
    corner->neighboursNext = 1;
    corner->Update(6000);
    // Of the eight neighbours of (1, 1), the five in row 0 or column 0 are skipped, leaving three.
    EXPECT_EQ(PlatedCells(), 3);
    EXPECT_EQ(Plate(1, 2), 1);
    EXPECT_EQ(Plate(2, 1), 1);
    EXPECT_EQ(Plate(2, 2), 1);

    core::ptr<mz::ReplaterBall> edge = Place<mz::ReplaterBall>(21, 15, 21);
    edge->neighboursNext = 1;
    // (21, 15) is the last cell of the 22×16 board; the five neighbours beyond it are skipped,
    // adding three for six in all.
    edge->Update(6000);
    EXPECT_EQ(PlatedCells(), 6);
    EXPECT_EQ(Plate(20, 14), 1);
    EXPECT_EQ(Plate(21, 14), 1);
    EXPECT_EQ(Plate(20, 15), 1);
}

TEST_F(PeriodicKinds, PausedOrFinishedBoardRestartsThePeriod)
{
    core::ptr<mz::ReplaterBall> replater = Place<mz::ReplaterBall>(5, 5, 21);
    board->paused = true;
    // Paused: no action, but lastAction moves to 6000, so the next period counts from there.
    replater->Update(6000);
    EXPECT_EQ(PlatedCells(), 0);
    EXPECT_EQ(replater->lastAction, 6000u);
    board->paused = false;
    replater->Update(10999);
    EXPECT_EQ(PlatedCells(), 0);
    board->levelOver = true;
    replater->Update(11000);
    EXPECT_EQ(PlatedCells(), 0);
    board->levelOver = false;
    replater->Update(16000);
    EXPECT_EQ(Plate(5, 5), 1);
}

TEST_F(PeriodicKinds, BadBallMakerTurnsOnlyColourBallsNearItIntoMakers)
{
    core::ptr<mz::MakeBadBall> maker = Place<mz::MakeBadBall>(5, 5, 22);
    EXPECT_EQ(maker->period, 4000u);
    EXPECT_EQ(maker->lastAction, 1000u);  // SetBoard restarted the period
    // Every neighbour is something a maker must leave alone.
    const core::ptr<game::Sprite> none;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            core::ptr<mz::Ball> other;
            // (dx+1)*3 + dy+1 numbers the 3×3 block 0 to 8 with the centre at 4: tokens at 0 and
            // 1, row removers at 2 and 3, a ghost at 5, plain kind-10 balls at 6 to 8.
            switch ((dx + 1) * 3 + dy + 1) {
            case 0: case 1: other = core::ptr<mz::Ball>(new mz::Token(none, kCell, 1)); break;
            case 2: case 3: other = core::ptr<mz::Ball>(new mz::RemoveRow(none, kCell, 12)); break;
            case 5: other = core::ptr<mz::Ball>(new mz::Ghost(0, 100000, kCell)); break;
            default: other = core::ptr<mz::Ball>(new mz::Ball(none, kCell, 10)); break;
            }
            board->PlaceBall(5 + dx, 5 + dy, other);
        }
    }
    uint32_t now = 1000;
    // Every step is a full period later, so all forty act, giving the random choice many chances.
    for (int step = 0; step < 40; ++step) {
        now += 4000;
        maker->Update(now);
        EXPECT_EQ(maker->lastAction, now);
    }
    // Forty actions leave the maker's own plate at 3, not higher.
    EXPECT_EQ(Plate(5, 5), 3);
    for (int x = 4; x <= 6; ++x) {
        for (int y = 4; y <= 6; ++y) {
            if (x != 5 || y != 5) {
                EXPECT_NE(board->balls.At(x, y)->kind, 22u) << x << "," << y;
            }
        }
    }
}

TEST_F(PeriodicKinds, BadBallMakerConvertsAColourBallEvenWhenLocked)
{
    core::ptr<mz::MakeBadBall> maker = Place<mz::MakeBadBall>(5, 5, 22);
    const core::ptr<game::Sprite> none;
    for (int x = 4; x <= 6; ++x) {
        for (int y = 4; y <= 6; ++y) {
            if (x == 5 && y == 5)
                continue;
            core::ptr<mz::Ball> remover(new mz::RemoveColor(none, kCell, 2));
            // Locked colour removers all round, so any conversion has to go past the lock.
            remover->locked = true;
            board->PlaceBall(x, y, remover);
        }
    }
    uint32_t now = 1000;
    core::ptr<mz::MakeBadBall> spawned;
    // The choice is random, so up to 60 periods, stopping at the first step that yields a second
    // maker; now is then that step's time.
    for (int step = 0; step < 60 && !spawned; ++step) {
        now += 4000;
        maker->Update(now);
        for (int x = 4; x <= 6 && !spawned; ++x)
            for (int y = 4; y <= 6 && !spawned; ++y)
                if ((x != 5 || y != 5) && board->balls.At(x, y)->kind == 22)
                    spawned = core::DynamicPtrCast<mz::MakeBadBall>(board->balls.At(x, y));
    }
    ASSERT_TRUE(spawned);
    EXPECT_FALSE(spawned->locked);
    EXPECT_EQ(spawned->GetBoard(), board.get());
    EXPECT_EQ(spawned->lastAction, now + 4000);
    EXPECT_EQ(spawned->targetX, spawned->x);
}

TEST_F(PeriodicKinds, BallsThatOutliveTheirBoardFindItGone)
{
    core::ptr<mz::ReplaterBall> replater = Place<mz::ReplaterBall>(5, 5, 21);
    core::ptr<mz::MakeBadBall> maker = Place<mz::MakeBadBall>(7, 7, 22);
    EXPECT_EQ(replater->GetBoard(), board.get());
    board.reset();
    // Destroying the board leaves each ball bound to it reporting no board.
    EXPECT_EQ(replater->GetBoard(), nullptr);
    EXPECT_EQ(maker->GetBoard(), nullptr);
    replater->Update(60000);
    maker->Update(60000);
    // With no board, Update at 60000 does not act and lastAction stays 0.
    EXPECT_EQ(replater->lastAction, 0u);
}

TEST_F(PeriodicKinds, AnUnplacedPeriodicBallIsInert)
{
    mz::ReplaterBall replater(core::ptr<game::Sprite>(), kCell, 21);
    EXPECT_EQ(replater.GetBoard(), nullptr);
    replater.Update(60000);
    EXPECT_EQ(replater.lastAction, 0u);
}

} // namespace
