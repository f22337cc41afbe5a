/*
 * Tests game::Board, a grid of width columns each holding height elements, all zero at first. At
 * and Set check both coordinates and throw an exception type nested in each Board instantiation.
 * With core::ptr elements the grid shares handles, and replacing or destroying them releases
 * pieces it alone held.
 */
#include "oru/game/board.h"

#include <gtest/gtest.h>

#include "oru/core/ptr.h"

namespace {

// Adds one to the shared counter when built and takes one off when destroyed, so the counter gives
// the number of pieces alive.
struct CountedPiece {
    explicit CountedPiece(int* alive) : alive(alive) { ++*alive; }
    ~CountedPiece() { --*alive; }
    int* alive;
};

TEST(GameBoard, HoldsWidthColumnsOfHeightElementsAllZero)
{
    game::Board<unsigned> grid(22, 16);
    EXPECT_EQ(grid.width, 22u);
    EXPECT_EQ(grid.height, 16u);
    for (int x = 0; x < 22; ++x)
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(grid.columns[x][y], 0u);
    grid.At(21, 15) = 7;
    EXPECT_EQ(grid.columns[21][15], 7u);
}

TEST(GameBoard, CoordinatesOutsideTheGridThrowTheInstancesOwnException)
{
    game::Board<char> grid(4, 3);
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-2147483647 - 1, 0}};
    for (const auto& c : outside) {
        EXPECT_THROW(grid.At(c.x, c.y), game::Board<char>::BadBoardCoordinatesException) << c.x << "," << c.y;
        EXPECT_THROW(grid.Set(c.x, c.y, 'a'), game::Board<char>::BadBoardCoordinatesException);
    }
    EXPECT_NO_THROW(grid.At(3, 2));
    // Each element type has an exception of its own.
    bool caughtByOtherType = false;
    try {
        // An out-of-range At on a Board<bool> must not be caught by the Board<char> handler, since
        // each instantiation has its own exception type.
        game::Board<bool>(2, 2).At(2, 0);
    } catch (const game::Board<char>::BadBoardCoordinatesException&) {
        caughtByOtherType = true;
    } catch (const game::Board<bool>::BadBoardCoordinatesException&) {
    }
    EXPECT_FALSE(caughtByOtherType);
}

TEST(GameBoard, HandlesAreSharedReplacedAndReleasedWithTheGrid)
{
    int alive = 0;
    core::ptr<CountedPiece> kept(new CountedPiece(&alive));
    {
        game::Board<core::ptr<CountedPiece>> grid(2, 2);
        grid.Set(0, 0, core::ptr<CountedPiece>(new CountedPiece(&alive)));
        grid.Set(1, 1, kept);
        EXPECT_EQ(alive, 2);
        // The same handle again changes nothing.
        grid.Set(0, 0, grid.At(0, 0));
        EXPECT_EQ(alive, 2);
        // An empty handle over the only one destroys the piece.
        grid.Set(0, 0, core::ptr<CountedPiece>());
        EXPECT_EQ(alive, 1);
        // This piece lives only in the grid, so it is destroyed when the grid goes out of scope.
        grid.Set(0, 1, core::ptr<CountedPiece>(new CountedPiece(&alive)));
    }
    // The grid's pieces went with it; the one held elsewhere survives.
    EXPECT_EQ(alive, 1);
    // After the grid is gone, kept is the last owner of its piece.
    EXPECT_EQ(kept.use_count(), 1);
}

} // namespace
