/*
 * Builds and draws the picture of one ball board. Preload fills a process-wide graphics service
 * once, with textures, tiles, sprites, effects and a table from neighbour masks to border pieces.
 * Update counts the cells, then rebuilds one vertex buffer per picture for the background, each
 * plate level and each border piece, sizing each buffer to the quads it will hold before writing
 * them. Draw lays those buffers down first, then hint sprites, balls with their lock tiles, and
 * the board's effects. Cell size comes from the board's ball grid at construction, while spread
 * pictures are mapped over the board's cell grid.
 */
#include "mz/screens/level_view.h"

#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/effects/effect.h"
#include "oru/game/sprite.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile_map.h"

namespace {

// Indexed by tile slot of LevelViewGraphics; entry 2 is the one kTileLock names.
const char* const kTileNames[LevelViewGraphics::kTileCount] = {"board",  "emitter", "lock",   "plate1",
                                                               "plate2", "plate3",  "plate4", "plate5"};

// Slot 0 is the background; slots 1 to 3 are the spread plates and slots 4 to 6 the cell plates,
// as the two constants below pick them.
const char* const kBoardTextureFiles[LevelViewGraphics::kBoardTextureCount] = {
    "data/gfx/board/board_01.png", "data/gfx/board/board_02.png", "data/gfx/board/board_03.png",
    "data/gfx/board/board_04.png", "data/gfx/board/t_01h.png",    "data/gfx/board/t_02h.png",
    "data/gfx/board/t_03h.png"};

// Plate level L uses slot kSpreadPlateTexture + L - 1 for its spread picture and kCellPlateTexture
// + L - 1 for its cell picture; level 2 gives slots 2 and 5.
constexpr int kSpreadPlateTexture = 1;
constexpr int kCellPlateTexture = 4;

// The graphics live in a service of their own; its existence is the
// loaded flag.
struct SharedGraphics : LevelViewGraphics {};

render::IRender* Renderer()
{
    return core::Singleton<render::Render>::Instance()->GetImplementation();
}

core::ptr<render::ITexture> LoadTexture(const char* file)
{
    return core::Singleton<render::TextureManager>::Instance()->Get(file);
}

// Appends the six vertices of one quad: top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left.
void AddQuad(render::IVertexBuffer& layer, uint32_t& next, const math::Rect& place, const math::Rect& uv,
             const render::ITexture& texture, const math::Color& colour)
{
    // The uv rectangle is first mapped into the texture's own coordinates, then scaled; callers
    // pass 0..1 for the whole picture or a SpreadRect part of it.
    const math::Rect mapped = texture.MapRect(uv);
    const float su = texture.GetScaleU(), sv = texture.GetScaleV();
    const float l = mapped.left * su, t = mapped.top * sv, r = mapped.right * su, b = mapped.bottom * sv;
    // Each call writes six vertices starting at next and advances it by six, so the layer must
    // have been made with room for every quad written into it.
    layer.SetVertex(next++, {place.left, place.top, 0}, math::Vector2(l, t), colour);
    layer.SetVertex(next++, {place.right, place.top, 0}, math::Vector2(r, t), colour);
    layer.SetVertex(next++, {place.right, place.bottom, 0}, math::Vector2(r, b), colour);
    layer.SetVertex(next++, {place.right, place.bottom, 0}, math::Vector2(r, b), colour);
    layer.SetVertex(next++, {place.left, place.bottom, 0}, math::Vector2(l, b), colour);
    layer.SetVertex(next++, {place.left, place.top, 0}, math::Vector2(l, t), colour);
}

// The active cells, and those of each plate level.
struct CellCounts {
    uint32_t active = 0;
    std::array<uint32_t, LevelView::kPlateLevels> plated{};
};

CellCounts CountCells(const mz::Board& board)
{
    CellCounts counts;
    for (uint32_t x = 0; x < board.cells.width; ++x)
        for (uint32_t y = 0; y < board.cells.height; ++y) {
            const mz::BoardCell& cell = board.cells.columns[x][y];
            if (!cell.active)
                continue;
            ++counts.active;
            // Plates outside 1..kPlateLevels are counted as active but under no level; BuildPlates
            // never asks for such a level either.
            if (cell.plate >= 1 && cell.plate <= LevelView::kPlateLevels)
                ++counts.plated[cell.plate - 1];
        }
    return counts;
}

void DrawLayer(render::IRender& renderer, const core::ptr<render::IVertexBuffer>& layer,
               const core::ptr<render::ITexture>& texture)
{
    // A layer or texture that failed to be made is simply not drawn.
    if (layer && texture)
        renderer.DrawTriangles(layer.get(), texture.get());
}

} // namespace

LevelView::LevelView(const math::Rect& rect, mz::Board* board, bool preview) : board_(board), rect_(rect)
{
    // Cell size is the window size over the ball grid: 400 units across 8 balls gives 50, which
    // CellRect then uses for cells and border positions alike.
    const float w = float(board->balls.width), h = float(board->balls.height);
    cellWidth_ = (rect.right - rect.left) / w;
    cellHeight_ = (rect.bottom - rect.top) / h;
    // Balls are placed by the ball size and drawn by the sprite size; both
    // are one cell.
    board->generator.ballSize = math::Vector2(cellWidth_, cellHeight_);
    board->generator.spriteSize = math::Vector2(cellWidth_, cellHeight_);
    board->generator.resizeSprites = true;
    board->generator.disableSpriteEffects = preview;
    // Every view calls Preload, but only the first in a process does the loading.
    Preload();
}

LevelView::~LevelView()
{
    // Releases the border, plate and background layers explicitly, in the reverse of their
    // declaration order.
    for (int i = mz::kBorderPieceCount - 1; i >= 0; --i)
        borders_[i].reset();
    for (int k = kPlateLevels - 1; k >= 0; --k)
        cellPlates_[k].reset();
    for (int k = kPlateLevels - 1; k >= 0; --k)
        spreadPlates_[k].reset();
    background_.reset();
}

const LevelViewGraphics& LevelView::Graphics()
{
    return *core::Singleton<SharedGraphics>::Instance();
}

void LevelView::Preload()
{
    // The service's existence is the loaded flag, so every later view returns here at once.
    if (core::Singleton<SharedGraphics>::Exists())
        return;
    core::Singleton<core::Log>::Instance()->Print("LevelView::Preload");
    // Everything is loaded before the service is made, so that the caches
    // it loads through are older and outlive it.
    SharedGraphics loaded;
    render::TileMap map;
    map.LoadFromFile("data/tilemaps/board.xml");
    for (int i = 0; i < LevelViewGraphics::kTileCount; ++i)
        loaded.tiles[i] = map.GetTile(kTileNames[i]);
    for (int i = 0; i < LevelViewGraphics::kBoardTextureCount; ++i)
        loaded.boardTextures[i] = LoadTexture(kBoardTextureFiles[i]);
    SharedGraphics* shared = core::Singleton<SharedGraphics>::Instance();
    *shared = std::move(loaded);
    // Rules and the remaining items go in only after the move: AddTileRule writes into the
    // singleton's table, which the move assignment would otherwise replace.
    for (int i = 0; i < mz::kBorderPieceCount; ++i) {
        shared->pieceTextures[i] = LoadTexture(mz::kBorderPieceFiles[i]);
        const mz::BorderRule& rule = mz::kBorderRules[i];
        AddTileRule(rule.pattern, rule.first, rule.second, rule.third, rule.fourth);
    }
    // Rows from kBorderPieceCount on load no texture; their pieces refer to the textures loaded in
    // the loop above.
    for (size_t row = mz::kBorderPieceCount; row < mz::kBorderRules.size(); ++row) {
        const mz::BorderRule& rule = mz::kBorderRules[row];
        AddTileRule(rule.pattern, rule.first, rule.second, rule.third, rule.fourth);
    }
    shared->highlightSprites[0] = core::ptr<game::Sprite>(new game::Sprite("data/sprites/highlight.xml"));
    shared->highlightSprites[1] = core::ptr<game::Sprite>(new game::Sprite("data/sprites/highlight2.xml"));
    // One removal effect per ball colour, keyed by colour number n and read from remove_ball
    // followed by n.
    for (int32_t n = 0; n < int32_t(mz::kColourCount); ++n)
        shared->removeEffects[n] = core::ptr<effects::Effect>(
            new effects::Effect("data/effects/remove_ball" + core::IntToString(n) + ".xml"));
    map.Clear();
}

void LevelView::AddTileRule(const char* pattern, int first, int second, int third, int fourth)
{
    // A negative second, third or fourth piece means none; first is always kept.
    std::vector<int32_t> pieces{first};
    for (int other : {second, third, fourth})
        if (other >= 0)
            pieces.push_back(other);
    // Exactly eight characters are read from pattern, one per neighbour in NeighbourMask's order.
    const std::string text(pattern, 8);
    std::vector<size_t> blanks;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ')
            blanks.push_back(i);
    auto& table = core::Singleton<SharedGraphics>::Instance()->tileRules;
    // Every way of filling the blanks, each once.
    for (uint32_t fill = 0; fill < (1u << blanks.size()); ++fill) {
        std::string mask = text;
        for (size_t b = 0; b < blanks.size(); ++b)
            mask[blanks[b]] = (fill >> b) & 1u ? '1' : '0';
        std::vector<int32_t>& list = table[mask];
        // Pieces are appended, so a mask that several rules cover holds all their pieces in
        // registration order, repeats included.
        list.insert(list.end(), pieces.begin(), pieces.end());
    }
}

const std::vector<int32_t>& LevelView::GetTileRule(const std::string& mask)
{
    // A static empty list lets a miss return a reference that stays valid after the call.
    static const std::vector<int32_t> none;
    const auto& table = Graphics().tileRules;
    const auto found = table.find(mask);
    return found == table.end() ? none : found->second;
}

std::string LevelView::NeighbourMask(const mz::Board& board, int32_t x, int32_t y)
{
    // Neighbour order: row y-1 left to right, then x-1 and x+1 on row y, then row y+1 left to
    // right.
    static const int32_t kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                           {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    const int32_t w = int32_t(board.cells.width), h = int32_t(board.cells.height);
    std::string mask(8, '0');
    for (int i = 0; i < 8; ++i) {
        const int32_t nx = x + kOffsets[i][0], ny = y + kOffsets[i][1];
        // Neighbours outside the board count as '0', so the ring position (-1, 0) can only get a
        // '1' at indexes 4 and 7, from cells (0, 0) and (0, 1).
        if (nx >= 0 && nx < w && ny >= 0 && ny < h && board.cells.columns[nx][ny].active)
            mask[i] = '1';
    }
    return mask;
}

math::Rect LevelView::CellRect(int32_t x, int32_t y) const
{
    // Negative or past-the-edge positions give rectangles in the ring around the board: with
    // 50-unit cells, x = -1 spans -50 to 0.
    return math::Rect(float(x) * cellWidth_, float(y) * cellHeight_, float(x + 1) * cellWidth_,
                      float(y + 1) * cellHeight_);
}

core::ptr<render::IVertexBuffer> LevelView::NewLayer(uint32_t quads,
                                                     const core::ptr<render::ITexture>& texture) const
{
    render::IRender* renderer = Renderer();
    if (!texture || renderer == nullptr)
        return core::ptr<render::IVertexBuffer>();
    // Six vertices per quad, all marked used at once, so every quad must be written before the
    // layer is drawn.
    core::ptr<render::IVertexBuffer> layer(renderer->CreateVertexBuffer(6 * quads));
    if (layer)
        layer->SetUsedCount(6 * quads);
    return layer;
}

math::Rect LevelView::SpreadRect(int32_t x, int32_t y) const
{
    const float fw = float(board_->cells.width), fh = float(board_->cells.height);
    // On an 8 by 8 cell grid, cell (2, 1) takes 0.25, 0.125 to 0.375, 0.25 of the picture.
    return math::Rect(float(x) / fw, float(y) / fh, float(x + 1) / fw, float(y + 1) / fh);
}

void LevelView::Update()
{
    // alpha is read only here, so a change shows from the next rebuild on.
    const math::Color colour(1, 1, 1, alpha);
    // One pass over the cells gives the sizes of the background and of every plate layer.
    const CellCounts counts = CountCells(*board_);
    BuildBackground(counts.active, colour);
    for (int level = 1; level <= kPlateLevels; ++level)
        BuildPlates(level, counts.plated[level - 1], colour);
    BuildBorders(colour);
}

void LevelView::BuildBackground(uint32_t active, const math::Color& colour)
{
    const core::ptr<render::ITexture>& picture = Graphics().boardTextures[kBackgroundTexture];
    // The old layer goes before the new one is made; with no texture or renderer it stays empty
    // and nothing is drawn for it.
    background_.reset();
    background_ = NewLayer(active, picture);
    if (!background_)
        return;
    const int32_t w = int32_t(board_->cells.width), h = int32_t(board_->cells.height);
    uint32_t next = 0;
    background_->Lock();
    // Visits the same active cells CountCells counted, so the layer is filled to its last quad.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (board_->cells.columns[x][y].active)
                AddQuad(*background_, next, CellRect(x, y), SpreadRect(x, y), *picture, colour);
    background_->Unlock();
}

void LevelView::BuildPlates(int level, uint32_t plated, const math::Color& colour)
{
    core::ptr<render::IVertexBuffer>& spreadLayer = spreadPlates_[level - 1];
    core::ptr<render::IVertexBuffer>& cellLayer = cellPlates_[level - 1];
    // Both layers are cleared even when no cell has this plate, so a plate gone since the last
    // Update stops drawing.
    spreadLayer.reset();
    cellLayer.reset();
    if (plated == 0)
        return;
    const LevelViewGraphics& shared = Graphics();
    const core::ptr<render::ITexture>& spreadTexture = shared.boardTextures[kSpreadPlateTexture + level - 1];
    const core::ptr<render::ITexture>& cellTexture = shared.boardTextures[kCellPlateTexture + level - 1];
    // Either layer can be missing alone, when its texture is; the other is still filled.
    spreadLayer = NewLayer(plated, spreadTexture);
    cellLayer = NewLayer(plated, cellTexture);
    uint32_t nextSpread = 0, nextCell = 0;
    if (spreadLayer)
        spreadLayer->Lock();
    if (cellLayer)
        cellLayer->Lock();
    const int32_t w = int32_t(board_->cells.width), h = int32_t(board_->cells.height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const mz::BoardCell& cell = board_->cells.columns[x][y];
            if (!cell.active || cell.plate != level)
                continue;
            if (spreadLayer)
                AddQuad(*spreadLayer, nextSpread, CellRect(x, y), SpreadRect(x, y), *spreadTexture, colour);
            if (cellLayer)
                AddQuad(*cellLayer, nextCell, CellRect(x, y), math::Rect(0, 0, 1, 1), *cellTexture, colour);
        }
    if (spreadLayer)
        spreadLayer->Unlock();
    if (cellLayer)
        cellLayer->Unlock();
}

void LevelView::BuildBorders(const math::Color& colour)
{
    const LevelViewGraphics& shared = Graphics();
    const int32_t w = int32_t(board_->cells.width), h = int32_t(board_->cells.height);
    for (auto& layer : borders_)
        layer.reset();
    // Every inactive position of the board and of the ring around it whose
    // neighbours match a rule, with that rule's pieces; counted first, as a
    // layer is made for its number of quads.
    std::vector<std::pair<math::Rect, const std::vector<int32_t>*>> placed;
    std::array<uint32_t, mz::kBorderPieceCount> counts{};
    // The ring from -1 to w and -1 to h lets borders sit outside the outermost cells; active cells
    // themselves never get a border.
    for (int32_t y = -1; y <= h; ++y)
        for (int32_t x = -1; x <= w; ++x) {
            if (x >= 0 && x < w && y >= 0 && y < h && board_->cells.columns[x][y].active)
                continue;
            const std::vector<int32_t>& pieces = GetTileRule(NeighbourMask(*board_, x, y));
            if (pieces.empty())
                continue;
            // The stored pointer points into the rule table, which does not change while the
            // layers are built.
            placed.emplace_back(CellRect(x, y), &pieces);
            for (int32_t piece : pieces)
                if (piece >= 0 && piece < mz::kBorderPieceCount)
                    ++counts[piece];
        }
    std::array<uint32_t, mz::kBorderPieceCount> next{};
    // A layer is made only for pieces used at least once, with room for exactly its count.
    for (int i = 0; i < mz::kBorderPieceCount; ++i)
        if (counts[i] != 0) {
            borders_[i] = NewLayer(counts[i], shared.pieceTextures[i]);
            if (borders_[i])
                borders_[i]->Lock();
        }
    const math::Rect whole(0, 0, 1, 1);
    // Second pass: next[piece] counts the quads already written for that piece, so each layer
    // fills in the order positions were found.
    for (const auto& [place, pieces] : placed)
        for (int32_t piece : *pieces)
            if (piece >= 0 && piece < mz::kBorderPieceCount && borders_[piece])
                AddQuad(*borders_[piece], next[piece], place, whole, *shared.pieceTextures[piece], colour);
    for (auto& layer : borders_)
        if (layer)
            layer->Unlock();
}

void LevelView::Reset()
{
    // Update remakes the background as well; clearing it here drops the old layer before the
    // rebuild starts.
    background_.reset();
    Update();
}

void LevelView::Draw()
{
    render::IRender* renderer = Renderer();
    if (renderer == nullptr)
        return;
    const LevelViewGraphics& shared = Graphics();
    renderer->SetFiltering(1);
    // Borders go down first, the background over them, then spread plates and cell plates, so
    // later layers cover earlier ones where they overlap.
    for (int i = 0; i < mz::kBorderPieceCount; ++i)
        DrawLayer(*renderer, borders_[i], shared.pieceTextures[i]);
    DrawLayer(*renderer, background_, shared.boardTextures[kBackgroundTexture]);
    for (int k = 0; k < kPlateLevels; ++k)
        DrawLayer(*renderer, spreadPlates_[k], shared.boardTextures[kSpreadPlateTexture + k]);
    for (int k = 0; k < kPlateLevels; ++k)
        DrawLayer(*renderer, cellPlates_[k], shared.boardTextures[kCellPlateTexture + k]);

    const uint32_t w = board_->balls.width, h = board_->balls.height;
    // Hints show only while the board shows them and is not paused; the preview pauses its board,
    // so it shows none.
    if (board_->plateHintsShown && !board_->paused) {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                if (const core::ptr<game::Sprite>& hint = board_->hintSprites.columns[x][y])
                    hint->Draw();
    }

    // A ball's update may let it act on the board (a replater, a bad-ball
    // maker) and change the grid, so the walk goes over the handles as they
    // were when the draw began.
    struct Placed {
        core::ptr<mz::Ball> ball;
        uint32_t x;
        uint32_t y;
    };
    std::vector<Placed> snapshot;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (const core::ptr<mz::Ball>& ball = board_->balls.columns[x][y])
                snapshot.push_back({ball, x, y});
    const uint32_t now = core::Singleton<core::Clock>::Instance()->GetTime();
    // Every ball is updated with one clock time for the whole frame, then drawn, with the lock
    // tile over its cell when locked.
    for (const Placed& entry : snapshot) {
        entry.ball->Update(now);
        entry.ball->Draw();
        if (entry.ball->locked)
            renderer->DrawTile(CellRect(int32_t(entry.x), int32_t(entry.y)), shared.tiles[kTileLock]);
    }

    // The board's effects come last, over the balls.
    board_->effects.Draw();
}
