// The board view: the border rules' table and the pieces it places around
// the active area and its holes, the layers it builds (quads per picture,
// uv rectangles, the alpha written at Update), the ball generator's sizes,
// the snapshot the balls are drawn from, and a small board in pixels.
#include "mz/screens/level_view.h"

#include <algorithm>

#include "oru/core/clock.h"
#include "oru/math/matrix.h"
#include "oru/render/i_texture.h"
#include "tests/mz/screens/screens_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using screens_test::PlacedPieces;
using screens_test::Position;
using screens_test::SetCells;
using screens_test::Vertices;
using Pieces = std::vector<int>;

// Returns h rows of w copies of c, in the row-then-column layout that SetCells reads, so
// rows[y][x] is cell (x, y).
std::vector<std::string> Rows(int w, int h, char c)
{
    return std::vector<std::string>(size_t(h), std::string(size_t(w), c));
}

// Each mask is eight '0'/'1' characters for the neighbours in row order: up-left, up, up-right,
// left, right, down-left, down, down-right. The expected vectors are the pieces of every matching
// rule, concatenated in rule order.
TEST(BorderRules, MasksCollectThePiecesOfEveryMatchingRuleInOrder)
{
    LevelView::Preload();
    const struct {
        const char* mask;
        Pieces pieces;
    } cases[] = {
        {"00000000", {}},
        {"10101110", {}},
        {"10010101", {15, 11, 15, 11, 11, 15}},
        {"10001100", {10, 14, 10, 12, 14}},
        {"11100101", {13, 11, 12, 11, 12, 13}},
        {"11111111", {0}},
        {"11110100", {2, 2}},
        {"00000011", {16}},
    };
    for (const auto& c : cases) {
        // The table returns int32_t, so it is copied into an int vector before it is compared with
        // the expected pieces.
        const std::vector<int32_t>& got = LevelView::GetTileRule(c.mask);
        EXPECT_EQ(Pieces(got.begin(), got.end()), c.pieces) << c.mask;
    }
    int withPieces = 0;
    // Covers all 256 masks. Bit 7 of m goes to character 0, so m = 3 gives "00000011".
    for (int m = 0; m < 256; ++m) {
        std::string mask(8, '0');
        for (int i = 0; i < 8; ++i)
            mask[i] = (m >> (7 - i)) & 1 ? '1' : '0';
        withPieces += LevelView::GetTileRule(mask).empty() ? 0 : 1;
    }
    // Only two masks get no pieces, and both are in the table above: "00000000" and "10101110".
    EXPECT_EQ(withPieces, 254);
}

// The blanks at 0, 5 and 7 are filled from bits 0, 1 and 2 of fill. For example, fill = 5 sets
// characters 0 and 7 and gives "10110011". Each completion must still hold the 1, 9 pair exactly
// once.
TEST(BorderRules, APatternWithBlanksAddsToEachCompletionOnce)
{
    LevelView::Preload();
    // " 0110 1 " is row 25 (pieces 1, 9); its eight completions also match
    // other rules, but 1 followed by 9 appears exactly once in each.
    for (int fill = 0; fill < 8; ++fill) {
        std::string mask = " 0110 1 ";
        mask[0] = fill & 1 ? '1' : '0';
        mask[5] = fill & 2 ? '1' : '0';
        mask[7] = fill & 4 ? '1' : '0';
        const std::vector<int32_t>& got = LevelView::GetTileRule(mask);
        int pairs = 0;
        // Counts adjacent 1-then-9 pairs. Other rules add pieces around the pair, so only the pair
        // itself is checked.
        for (size_t i = 0; i + 1 < got.size(); ++i)
            pairs += got[i] == 1 && got[i + 1] == 9 ? 1 : 0;
        EXPECT_EQ(pairs, 1) << mask;
    }
}

// Views are sized at 10 units per cell. PlacedPieces divides vertex positions by the cell size, so
// this size turns quad corners back into cell coordinates. The last LevelView argument is the
// preview flag.
class LevelViewTest : public ::testing::Test {
protected:
    // A board of w by h cells of 10 units each.
    std::unique_ptr<mz::Board> MakeBoard(uint32_t w, uint32_t h)
    {
        return std::make_unique<mz::Board>(w, h, true);
    }
    std::unique_ptr<LevelView> MakeView(mz::Board& board)
    {
        return std::make_unique<LevelView>(
            math::Rect(0, 0, 10.0f * float(board.cells.width), 10.0f * float(board.cells.height)), &board, false);
    }
};

// The centre cell is the only active one. The two masks confirm the neighbour order: from (0, 0)
// the active cell is down-right, which is character 7. From (1, 2) it is straight up, which is
// character 1.
TEST_F(LevelViewTest, TheSingleCentreCellIsSurroundedByOnePieceEach)
{
    auto board = MakeBoard(3, 3);
    SetCells(*board, {"...", ".0.", "..."});
    auto view = MakeView(*board);
    view->Update();
    const std::map<Position, Pieces> expected = {
        {{0, 0}, {11}}, {{1, 0}, {16}}, {{2, 0}, {12}}, {{0, 1}, {14}},
        {{2, 1}, {15}}, {{0, 2}, {9}},  {{1, 2}, {13}}, {{2, 2}, {10}},
    };
    EXPECT_EQ(PlacedPieces(*view), expected);
    EXPECT_EQ(LevelView::NeighbourMask(*board, 0, 0), "00000001");
    EXPECT_EQ(LevelView::NeighbourMask(*board, 1, 2), "01000000");
}

// The pieces sit on a ring one cell outside the board, so positions run from -1 to 22 and from -1
// to 16. Cells off the board count as inactive in the mask. At (0, -1) only down and down-right
// are active, which gives "00000011".
TEST_F(LevelViewTest, AFullBoardGetsOnePieceOnEachRingPositionAndNoneInside)
{
    auto board = MakeBoard(22, 16);
    SetCells(*board, Rows(22, 16, '0'));
    auto view = MakeView(*board);
    view->Update();
    std::map<Position, Pieces> expected = {
        {{-1, -1}, {11}}, {{22, -1}, {12}}, {{-1, 16}, {9}}, {{22, 16}, {10}}};
    for (int x = 0; x < 22; ++x) {
        expected[{x, -1}] = {16};
        expected[{x, 16}] = {13};
    }
    for (int y = 0; y < 16; ++y) {
        expected[{-1, y}] = {14};
        expected[{22, y}] = {15};
    }
    EXPECT_EQ(PlacedPieces(*view), expected);
    EXPECT_EQ(LevelView::NeighbourMask(*board, 0, -1), "00000011");
    EXPECT_EQ(LevelView::NeighbourMask(*board, 5, -1), "00000111");
}

// A single hole has all eight neighbours active, so its mask is "11111111" and it gets piece 0. In
// the 2x2 hole, (5, 5) has right, down and down-right inactive. Its mask is "11110100", and that
// mask matches two rules that each give piece 2, so the piece appears twice.
TEST_F(LevelViewTest, HolesGetTheInsidePiecesTheTwoByTwoHoleItsCornersTwice)
{
    const struct {
        std::vector<Position> holes;
        std::map<Position, Pieces> inside;
    } cases[] = {
        {{{5, 5}}, {{{5, 5}, {0}}}},
        {{{5, 5}, {6, 5}, {5, 6}, {6, 6}}, {{{5, 5}, {2, 2}}, {{6, 5}, {4, 4}}, {{5, 6}, {1, 1}}, {{6, 6}, {3, 3}}}},
    };
    for (const auto& c : cases) {
        auto board = MakeBoard(22, 16);
        std::vector<std::string> rows = Rows(22, 16, '0');
        for (const Position& hole : c.holes)
            rows[size_t(hole.second)][size_t(hole.first)] = '.';
        SetCells(*board, rows);
        auto view = MakeView(*board);
        view->Update();
        std::map<Position, Pieces> inside;
        // Keeps only positions on the board, which drops the outer ring that every full board also
        // gets.
        for (const auto& [at, pieces] : PlacedPieces(*view))
            if (at.first >= 0 && at.first < 22 && at.second >= 0 && at.second < 16)
                inside[at] = pieces;
        EXPECT_EQ(inside, c.inside);
    }
}

// Four cells are active: (0,0), (1,0), (3,0) and (0,1). Rect takes left, top, right and bottom. So
// cell (1,0) of a 4x2 board takes the u range 0.25..0.5 and the v range 0..0.5 of the background
// picture.
TEST_F(LevelViewTest, LayersHoldOneQuadPerPictureWithTheirUvRectangles)
{
    auto board = MakeBoard(4, 2);
    // Plate 2 at (1, 0); plate 0 and plate 5 draw only the background.
    SetCells(*board, {"02.5", "0..."});
    auto view = MakeView(*board);
    view->Update();
    const LevelViewGraphics& shared = LevelView::Graphics();

    // The background: one quad per active cell, rows first, each showing
    // its own part of the picture stretched over the board.
    const std::vector<screens_test::LayerVertex> back = Vertices(view->GetBackgroundLayer());
    ASSERT_EQ(back.size(), 4u * 6u);
    const math::Rect part = shared.boardTextures[0]->MapRect(math::Rect(0.25f, 0, 0.5f, 0.5f));
    // Vertices 6 to 11 are the second quad, which belongs to cell (1,0). Vertex 6 is its top-left
    // corner and vertex 8 its bottom-right corner.
    const screens_test::LayerVertex& tl = back[6], &br = back[8];
    EXPECT_FLOAT_EQ(tl.x, 10.0f);
    EXPECT_FLOAT_EQ(tl.y, 0.0f);
    EXPECT_FLOAT_EQ(br.x, 20.0f);
    EXPECT_FLOAT_EQ(br.y, 10.0f);
    // Background uvs are the mapped rectangle times the texture's scale. The spread and cell plate
    // checks below compare with the mapped rectangle alone.
    EXPECT_FLOAT_EQ(tl.u, part.left * shared.boardTextures[0]->GetScaleU());
    EXPECT_FLOAT_EQ(tl.v, part.top * shared.boardTextures[0]->GetScaleV());
    EXPECT_FLOAT_EQ(br.u, part.right * shared.boardTextures[0]->GetScaleU());
    EXPECT_FLOAT_EQ(br.v, part.bottom * shared.boardTextures[0]->GetScaleV());
    // Corner order: top-left, top-right, bottom-right twice, bottom-left,
    // top-left.
    const float xs[6] = {0, 10, 10, 10, 0, 0}, ys[6] = {0, 0, 10, 10, 10, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(back[size_t(i)].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(back[size_t(i)].y, ys[i]) << i;
    }
    // The last quad is the cell of the second row.
    EXPECT_FLOAT_EQ(back[18].y, 10.0f);

    // Plate level 2: the spread picture's part and the whole cell picture.
    const std::vector<screens_test::LayerVertex> spread = Vertices(view->GetSpreadPlateLayer(2));
    const std::vector<screens_test::LayerVertex> cell = Vertices(view->GetCellPlateLayer(2));
    ASSERT_EQ(spread.size(), 6u);
    ASSERT_EQ(cell.size(), 6u);
    const math::Rect spreadPart = shared.boardTextures[2]->MapRect(math::Rect(0.25f, 0, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(spread[0].u, spreadPart.left);
    EXPECT_FLOAT_EQ(spread[2].v, spreadPart.bottom);
    const math::Rect whole = shared.boardTextures[5]->MapRect(math::Rect(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(cell[0].u, whole.left);
    EXPECT_FLOAT_EQ(cell[2].u, whole.right);
    EXPECT_FLOAT_EQ(cell[2].v, whole.bottom);
    EXPECT_FLOAT_EQ(cell[0].x, 10.0f);
    // No active cell has plate 1 or 3, so those levels get no layer at all rather than an empty
    // one.
    for (int k : {1, 3}) {
        EXPECT_EQ(view->GetSpreadPlateLayer(k), nullptr) << k;
        EXPECT_EQ(view->GetCellPlateLayer(k), nullptr) << k;
    }
}

// Only the background layer is created when nothing is active, and it holds zero vertices. The
// plate and border getters all return null.
TEST_F(LevelViewTest, ABoardWithoutActiveCellsBuildsAnEmptyBackgroundAndNothingElse)
{
    auto board = MakeBoard(3, 3);
    SetCells(*board, Rows(3, 3, '.'));
    auto view = MakeView(*board);
    view->Update();
    ASSERT_NE(view->GetBackgroundLayer(), nullptr);
    EXPECT_EQ(view->GetBackgroundLayer()->GetUsedCount(), 0u);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(view->GetSpreadPlateLayer(k), nullptr);
    for (int i = 0; i < mz::kBorderPieceCount; ++i)
        EXPECT_EQ(view->GetBorderLayer(i), nullptr) << i;
}

// 0.5 of 255 is 127.5, which is written as 0x7f. Setting alpha alone changes no vertex; the value
// is written only at the next Update.
TEST_F(LevelViewTest, AlphaReachesTheVerticesAtTheNextUpdate)
{
    auto board = MakeBoard(3, 3);
    SetCells(*board, {"...", ".1.", "..."});
    auto view = MakeView(*board);
    view->alpha = 0.5f;
    view->Update();
    // Gathers the distinct top bytes of every vertex colour across all layers. Null layers add
    // nothing, because Vertices returns an empty list for them.
    auto alphas = [&] {
        std::vector<DWORD> seen;
        std::vector<render::IVertexBuffer*> layers = {view->GetBackgroundLayer(), view->GetSpreadPlateLayer(1),
                                                      view->GetCellPlateLayer(1)};
        for (int i = 0; i < mz::kBorderPieceCount; ++i)
            layers.push_back(view->GetBorderLayer(i));
        for (render::IVertexBuffer* layer : layers)
            for (const screens_test::LayerVertex& v : Vertices(layer))
                seen.push_back(v.colour >> 24);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen;
    };
    EXPECT_EQ(alphas(), (std::vector<DWORD>{0x7f}));
    view->alpha = 1.0f;
    EXPECT_EQ(alphas(), (std::vector<DWORD>{0x7f}));
    view->Update();
    EXPECT_EQ(alphas(), (std::vector<DWORD>{0xff}));
}

// The rectangle runs from 70 to 730 and from 60 to 540, which is 660 by 480 units. Over 22 by 16
// cells that gives 30 by 30 per cell, and this is the ball and sprite size the generator receives.
// The preview flag becomes disableSpriteEffects.
TEST_F(LevelViewTest, TheGeneratorGetsBallAndSpriteSizeAndThePreviewFlag)
{
    for (bool preview : {false, true}) {
        auto board = MakeBoard(22, 16);
        LevelView view(math::Rect(70, 60, 730, 540), board.get(), preview);
        EXPECT_FLOAT_EQ(board->generator.ballSize.x, 30.0f);
        EXPECT_FLOAT_EQ(board->generator.ballSize.y, 30.0f);
        EXPECT_FLOAT_EQ(board->generator.spriteSize.x, 30.0f);
        EXPECT_FLOAT_EQ(board->generator.spriteSize.y, 30.0f);
        EXPECT_TRUE(board->generator.resizeSprites);
        EXPECT_EQ(board->generator.disableSpriteEffects, preview);
    }
}

// Building the second view writes no log line, and the rule table is still in place afterwards.
TEST_F(LevelViewTest, ASecondViewSharesTheGraphicsWithoutLoadingAgain)
{
    auto board = MakeBoard(3, 3);
    auto first = MakeView(*board);
    test_support::LogCapture log;
    auto second = MakeView(*board);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(LevelView::GetTileRule("11111111").size(), 1u);
}

// A ball whose update empties the board's grid, as a replater or bad-ball
// maker acting in the draw could change it.
class GridClearingBall : public mz::Ball {
public:
    GridClearingBall(mz::Board& board, int* draws)
        : mz::Ball(core::ptr<game::Sprite>(), math::Vector2(10, 10), 1), board_(board), draws_(draws)
    {
    }
    // Clears every slot of the ball grid. When the view updates this ball during Draw, the grid is
    // already empty for the balls after it.
    void Update(uint32_t) override
    {
        for (uint32_t x = 0; x < board_.balls.width; ++x)
            for (uint32_t y = 0; y < board_.balls.height; ++y)
                board_.balls.columns[x][y] = core::ptr<mz::Ball>();
    }
    void Draw() override { ++*draws_; }

private:
    mz::Board& board_;
    int* draws_;
};

// All three balls clear the grid when updated, yet all three are still drawn. So the view draws
// from the handles it held when Draw began, and the grid is left empty afterwards.
TEST_F(LevelViewTest, BallsAreDrawnFromTheHandlesTheGridHeldWhenTheDrawBegan)
{
    auto board = MakeBoard(3, 3);
    SetCells(*board, Rows(3, 3, '0'));
    int draws = 0;
    for (uint32_t x = 0; x < 3; ++x)
        board->balls.columns[x][1] = core::ptr<mz::Ball>(new GridClearingBall(*board, &draws));
    auto view = MakeView(*board);
    screens_test::Renderer()->BeginFrame();
    view->Draw();
    screens_test::Renderer()->EndFrame();
    EXPECT_EQ(draws, 3);
    for (uint32_t x = 0; x < 3; ++x)
        EXPECT_FALSE(board->balls.columns[x][1]);
}

class LevelViewPixelTest : public LevelViewTest {
protected:
    // Draws the view at (100, 100) and reads the frame back.
    std::vector<uint32_t> DrawAt100(LevelView& view)
    {
        render::RenderD3D8* renderer = screens_test::Renderer();
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(100, 100, 0));
        view.Draw();
        renderer->PopWorld();
        std::vector<uint32_t> pixels = screens_test::ReadBack();
        renderer->EndFrame();
        return pixels;
    }
};

// With a 90-unit rectangle each cell is 30 pixels. Pixel (145, 145) is local (45, 45), the centre
// of cell (1,1). Pixel (175, 145) falls in cell (2,1), which has plate 2 and uses kCellPlate[1].
// Pixels (115, 145) and (145, 175) fall in cells (0,1) and (1,2).
TEST_F(LevelViewPixelTest, ASmallBoardShowsBackgroundPlatesBordersAndLocks)
{
    auto board = MakeBoard(3, 3);
    SetCells(*board, {"...", ".02", "..."});
    core::ptr<mz::Ball> locked(new mz::Ball(core::ptr<game::Sprite>(), math::Vector2(10, 10), 1));
    locked->locked = true;
    auto view = std::make_unique<LevelView>(math::Rect(0, 0, 90, 90), board.get(), false);

    // Before the first Update no layer is drawn.
    std::vector<uint32_t> pixels = DrawAt100(*view);
    // The frame was just cleared, so 0 means nothing was drawn here.
    EXPECT_EQ(screens_test::At(pixels, 145, 145), 0u);

    view->Update();
    // The locked ball goes into the grid after Update. The lock still appears, so it is taken from
    // the grid when the view draws.
    board->balls.columns[1][2] = locked;
    pixels = DrawAt100(*view);
    EXPECT_EQ(screens_test::At(pixels, 145, 145), screens_test::kBackground);
    // The cell plate picture covers the whole plated cell.
    EXPECT_EQ(screens_test::At(pixels, 175, 145), screens_test::kCellPlate[1]);
    // (0, 1) has the active cell to its right only: an outside-left piece.
    EXPECT_EQ(screens_test::At(pixels, 115, 145), screens_test::PieceColour(14));
    // The lock is drawn over the locked ball's cell, which is a border
    // position here.
    EXPECT_EQ(screens_test::At(pixels, 145, 175), screens_test::kLock);
    // Nothing beyond the ring.
    EXPECT_EQ(screens_test::At(pixels, 50, 50), 0u);
    // The board and its ring end at local 90, which is pixel 190, so (250, 250) lies outside both.
    EXPECT_EQ(screens_test::At(pixels, 250, 250), 0u);
}

} // namespace
