// Tile maps: named tiles read through the document cache.
#include "fuzz/fuzz_support.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is the only file served, at the path the map reads.
    fuzz::ServeOnly({{"data/tilemaps/t.xml", fuzz::Bytes(data, size)}});
    {
        // The map lives in its own scope so it is gone before the texture manager singleton is
        // destroyed.
        render::TileMap map("data/tilemaps/t.xml");
        // Results are ignored; only the lookups run, one by a name and one by the empty name.
        map.GetTile("board");
        map.GetTileHandle("");
    }
    // The next input gets a new texture manager, with nothing kept from this map.
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {
        "<tilemap><tile name=\"board\" texture=\"a.png\" left=\"0\" top=\"0\" right=\"0.5\" bottom=\"1\" "
        "color=\"80ff0000\"><rect x=\"1\"/></tile><tile texture=\"b.png\"/></tilemap>",
        "<tilemap><tile name=\"x\" left=\"nan\" right=\"1e39\"/></tilemap>",
    };
}
