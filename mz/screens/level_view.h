// The board view: draws one ball board (mz::Board) in board-local
// coordinates, the owner translating to its window's corner. The static
// parts (background, plates, borders) are rebuilt by Update as one triangle
// list per picture; balls, locks, hint sprites and the board's effects are
// drawn one by one. The playing field and the level preview each hold one.
//
//   LevelView view(windowRect, &board, false);
//   view.alpha = 0.5f;   // shows from the next Update
//   view.Update();
//   view.Draw();
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mz/board/board_cell.h"
#include "mz/screens/board_border_rules.h"
#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/math/color.h"
#include "oru/math/rect.h"
#include "oru/render/tile.h"

namespace effects {
class Effect;
}
namespace game {
class Sprite;
}
namespace render {
class ITexture;
class IVertexBuffer;
}
namespace mz {
class Board;
}

// What every board view shares, loaded once per process by
// LevelView::Preload. It is a service made after the caches and the
// renderer it loads through, so it goes before them at exit; a test that
// replaces the renderer destroys it first and the next view loads it again.
struct LevelViewGraphics {
    static constexpr int kTileCount = 8;
    static constexpr int kBoardTextureCount = 7;

    // "board", "emitter", "lock", "plate1" .. "plate5" of the board's tile
    // map; only "lock" is drawn.
    std::array<render::Tile, kTileCount> tiles;
    // The background, the spread plates of levels 1 to 3 and the cell
    // plates of levels 1 to 3.
    std::array<core::ptr<render::ITexture>, kBoardTextureCount> boardTextures;
    std::array<core::ptr<render::ITexture>, mz::kBorderPieceCount> pieceTextures;
    std::array<core::ptr<game::Sprite>, 2> highlightSprites;
    std::map<int32_t, core::ptr<effects::Effect>> removeEffects;
    // From a neighbour mask ("0" and "1" for the eight neighbours) to the
    // pieces of every rule that matches it, in registration order.
    std::map<std::string, std::vector<int32_t>> tileRules;
};

class LevelView {
public:
    static constexpr int kTileLock = 2;
    static constexpr int kBackgroundTexture = 0;
    static constexpr int kPlateLevels = mz::BoardCell::kMaxPlate;

    // Gives the board's ball generator the cell size for its balls and
    // their sprites, and the preview flag; loads the shared graphics.
    LevelView(const math::Rect& rect, mz::Board* board, bool preview);
    ~LevelView();
    LevelView(const LevelView&) = delete;
    LevelView& operator=(const LevelView&) = delete;

    // Loads the shared graphics and registers the border rules, once.
    static void Preload();
    // Adds the pieces to every mask the pattern (8 characters, a blank
    // matching either value) stands for.
    static void AddTileRule(const char* pattern, int first, int second, int third, int fourth);
    // The pieces of the mask; empty when no rule matches it.
    static const std::vector<int32_t>& GetTileRule(const std::string& mask);
    // The eight-character neighbour mask of a position of the board or of
    // the ring around it.
    static std::string NeighbourMask(const mz::Board& board, int32_t x, int32_t y);
    static const LevelViewGraphics& Graphics();

    // Rebuilds every layer from the board's cells, in the current alpha.
    void Update();
    // Update with the background layer built afresh.
    void Reset();
    void Draw();

    // Written into every vertex by the next Update.
    float alpha = 1.0f;

    // The layers, for those who read what was built.
    render::IVertexBuffer* GetBackgroundLayer() const { return background_.get(); }
    // Plate levels 1 to 3.
    render::IVertexBuffer* GetSpreadPlateLayer(int level) const { return spreadPlates_[level - 1].get(); }
    render::IVertexBuffer* GetCellPlateLayer(int level) const { return cellPlates_[level - 1].get(); }
    render::IVertexBuffer* GetBorderLayer(int piece) const { return borders_[piece].get(); }
    float GetCellWidth() const { return cellWidth_; }
    float GetCellHeight() const { return cellHeight_; }

private:
    math::Rect CellRect(int32_t x, int32_t y) const;
    // The cell's part of a picture stretched over the whole board.
    math::Rect SpreadRect(int32_t x, int32_t y) const;
    // The layers Update rebuilds: the background over the active cells;
    // the spread and the cell picture of one plate level; the border
    // pieces around the active area and its holes.
    void BuildBackground(uint32_t active, const math::Color& colour);
    void BuildPlates(int level, uint32_t plated, const math::Color& colour);
    void BuildBorders(const math::Color& colour);
    // A layer of the given quads, or none when there are none or the
    // texture is missing.
    core::ptr<render::IVertexBuffer> NewLayer(uint32_t quads, const core::ptr<render::ITexture>& texture) const;

    mz::Board* board_;
    math::Rect rect_;
    float cellWidth_ = 0.0f;
    float cellHeight_ = 0.0f;
    core::ptr<render::IVertexBuffer> background_;
    std::array<core::ptr<render::IVertexBuffer>, kPlateLevels> spreadPlates_;
    std::array<core::ptr<render::IVertexBuffer>, kPlateLevels> cellPlates_;
    std::array<core::ptr<render::IVertexBuffer>, mz::kBorderPieceCount> borders_;
};
