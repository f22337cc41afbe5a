// A picture too large for one texture, cut into a grid of equal cells, each
// a tile of its own. A region of the whole picture (0 to 1 across it)
// answers the cells it covers and where each lies inside the region.
//
//   render::Atlas atlas("data/gfx/map.xml");
//   render::Atlas::Region region = atlas.GetRegion(math::Rect::Unit);
//   for (const auto& piece : region.pieces) ... draw piece.tile into piece.rect
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/math/rect.h"
#include "oru/render/tile.h"

namespace render {

class Atlas
{
public:
    struct Piece {
        // The covered part of the cell, 0 to 1 across the requested region.
        math::Rect rect;
        // The cell's texture and uv rectangle, opaque white.
        Tile tile;
    };

    struct Region {
        math::Rect rect;
        // Column by column, top to bottom within a column.
        std::vector<Piece> pieces;
    };

    // Grids read from a file are cut to this many columns and rows.
    static constexpr uint32_t kMaxCells = 256;

    Atlas() = default;
    explicit Atlas(const std::string& fileName);

    // Forgets the grid, then reads the file from the parsed-document cache.
    void Load(const std::string& fileName);

    // An empty or inverted rectangle answers no pieces.
    Region GetRegion(const math::Rect& rect) const;

    uint32_t GetSizeX() const { return sizeX; }
    uint32_t GetSizeY() const { return sizeY; }
    // The tile of a cell; empty outside the grid or where the file gave none.
    core::ptr<Tile> GetCell(uint32_t x, uint32_t y) const;

private:
    uint32_t sizeX = 0;
    uint32_t sizeY = 0;
    std::vector<std::vector<core::ptr<Tile>>> cells;
};

}  // namespace render
