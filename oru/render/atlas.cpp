/*
 * Reads a grid of tiles from an XML file and maps a rectangle of the whole picture, in 0-to-1
 * units, onto the tiles it covers. Load clears the grid, reads size_x and size_y, caps each at
 * kMaxCells and fills cells from each "tile" element. GetCell and GetRegion only read that grid.
 * The outer index of cells is x.
 */
#include "oru/render/atlas.h"

#include <algorithm>

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/xml/xml_cache.h"

namespace render {

namespace {

bool Within(float value, float low, float high)
{
    // Inclusive at both ends, so a value equal to a bound counts.
    return low <= value && value <= high;
}

// The closed intervals share a point.
bool Overlap(float lowA, float highA, float lowB, float highB)
{
    // Testing each end of each interval against the other also covers containment: A = [0, 1] and
    // B = [0.2, 0.3] share points through B's ends alone.
    return Within(lowB, lowA, highA) || Within(highB, lowA, highA) || Within(lowA, lowB, highB) ||
           Within(highA, lowB, highB);
}

}  // namespace

Atlas::Atlas(const std::string& fileName)
{
    Load(fileName);
}

void Atlas::Load(const std::string& fileName)
{
    sizeX = 0;
    sizeY = 0;
    cells.clear();

    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "atlas");
    // On a failed read the grid stays 0 by 0 and every lookup answers empty.
    if (!document)
        return;
    const TiXmlElement* root = document->FirstChildElement("atlas");
    if (root == nullptr)
        return;

    uint32_t columns = 0;
    uint32_t rows = 0;
    if (const char* text = root->Attribute("size_x"))
        columns = core::ToUInt(text);
    if (const char* text = root->Attribute("size_y"))
        rows = core::ToUInt(text);
    if (columns > kMaxCells || rows > kMaxCells) {
        core::Singleton<core::Log>::Instance()->Print(std::string("Error loading atlas: ") + fileName +
                                                      " : grid larger than 256 by 256, cut to it");
        columns = std::min(columns, kMaxCells);
        rows = std::min(rows, kMaxCells);
    }
    sizeX = columns;
    sizeY = rows;
    // With 0 columns, cells stays empty. With columns but 0 rows, each column is an empty vector.
    // The bounds checks keep both from being indexed.
    if (sizeX != 0)
        cells.assign(sizeX, std::vector<core::ptr<Tile>>(sizeY));

    const TiXmlElement* tiles = root->FirstChildElement("tiles");
    if (tiles == nullptr)
        return;
    for (const TiXmlElement* tile = tiles->FirstChildElement("tile"); tile != nullptr;
         tile = tile->NextSiblingElement("tile")) {
        const char* xText = tile->Attribute("x");
        const char* yText = tile->Attribute("y");
        if (xText == nullptr || yText == nullptr)
            continue;
        const uint32_t x = core::ToUInt(xText);
        const uint32_t y = core::ToUInt(yText);
        // Tiles outside the grid are dropped, and a later tile at the same cell replaces the
        // earlier one.
        if (x < sizeX && y < sizeY)
            cells[x][y] = core::ptr<Tile>(new Tile(tile));
    }
}

core::ptr<Tile> Atlas::GetCell(uint32_t x, uint32_t y) const
{
    return x < sizeX && y < sizeY ? cells[x][y] : core::ptr<Tile>();
}

Atlas::Region Atlas::GetRegion(const math::Rect& r) const
{
    Region region;
    region.rect = r;
    // An empty region has no inside to place pieces in.
    if (sizeX == 0 || sizeY == 0 || !(r.right > r.left) || !(r.bottom > r.top))
        return region;

    const float fx = 1.0f / static_cast<float>(sizeX);
    const float fy = 1.0f / static_cast<float>(sizeY);
    const float width = r.right - r.left;
    const float height = r.bottom - r.top;
    for (uint32_t x = 0; x < sizeX; ++x) {
        for (uint32_t y = 0; y < sizeY; ++y) {
            const math::Rect cell(static_cast<float>(x) * fx, static_cast<float>(y) * fy,
                                  static_cast<float>(x + 1) * fx, static_cast<float>(y + 1) * fy);
            // The intervals are closed, so a cell that only touches the region's edge also passes
            // and yields a piece of zero width or height.
            if (!Overlap(cell.left, cell.right, r.left, r.right) ||
                !Overlap(cell.top, cell.bottom, r.top, r.bottom))
                continue;
            const core::ptr<Tile>& tile = cells[x][y];
            if (!tile)
                continue;
            Piece piece;
            piece.rect = cell;
            // This maps the piece into the region's own 0-to-1 space. With 2 columns and r
            // spanning 0.25 to 0.75 across, column 1 (0.5 to 1) is cut to 0.5 to 0.75, becomes
            // 0.25 to 0.5 after the offset, then 0.5 to 1 after dividing by the width 0.5.
            piece.rect.Clip(r);
            piece.rect.Offset(-r.left, -r.top);
            piece.rect.left /= width;
            piece.rect.right /= width;
            piece.rect.top /= height;
            piece.rect.bottom /= height;
            piece.tile = Tile(tile->texture, tile->uv);
            region.pieces.push_back(piece);
        }
    }
    return region;
}

}  // namespace render
