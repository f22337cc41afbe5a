// A named set of tiles read from one XML file ("tilemap" root, one tile per
// child, named by its "name" attribute). Users copy the tiles they need and
// drop the map; the copies keep the textures alive.
//
//   render::TileMap map("data/tilemaps/board.xml");
//   render::Tile board = map.GetTile("board");
#pragma once

#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace render {

class TileMap
{
public:
    TileMap() = default;
    explicit TileMap(const std::string& fileName);
    explicit TileMap(const TiXmlElement* element);

    // Empties the map, then reads the file; a parse error is logged.
    void LoadFromFile(const std::string& fileName);
    // Adds the element's children, replacing tiles of the same names.
    void Load(const TiXmlElement* element);
    void Clear();

    // A copy of the named tile, or the default tile.
    Tile GetTile(const std::string& name) const;
    // The shared tile, or an empty handle.
    core::ptr<Tile> GetTileHandle(const std::string& name) const;

private:
    std::map<std::string, core::ptr<Tile>> tiles;
};

}  // namespace render
