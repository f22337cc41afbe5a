/*
 * Reads tiles from XML into a map of shared tile handles keyed by name; LoadFromFile starts
 * afresh, while Load merges into what is already there.
 */
#include "oru/render/tile_map.h"

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/xml/xml_cache.h"

namespace render {

TileMap::TileMap(const std::string& fileName)
{
    LoadFromFile(fileName);
}

TileMap::TileMap(const TiXmlElement* element)
{
    Load(element);
}

void TileMap::LoadFromFile(const std::string& fileName)
{
    Clear();
    const core::ptr<TiXmlDocument> document = core::ReadDocument(fileName, "tilemap");
    if (!document)
        return;
    // A document whose root is not tilemap leaves the map empty.
    if (const TiXmlElement* root = document->FirstChildElement("tilemap"))
        Load(root);
}

void TileMap::Load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // Every child element becomes a tile, whatever its tag; one without a name is kept under the
    // empty name, and a later duplicate replaces the earlier one.
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("name");
        tiles[name != nullptr ? name : ""] = core::ptr<Tile>(new Tile(child));
    }
}

void TileMap::Clear()
{
    tiles.clear();
}

Tile TileMap::GetTile(const std::string& name) const
{
    const auto found = tiles.find(name);
    // A missing name and a null handle both give the default tile.
    return found != tiles.end() && found->second ? *found->second : Tile();
}

core::ptr<Tile> TileMap::GetTileHandle(const std::string& name) const
{
    const auto found = tiles.find(name);
    return found != tiles.end() ? found->second : core::ptr<Tile>();
}

}  // namespace render
