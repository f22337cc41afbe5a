// Atlases: a grid of cells read through the document cache.
#include "fuzz/fuzz_support.h"
#include "oru/render/atlas.h"
#include "oru/render/texture_manager.h"

// The input is served as the only file, map.xml, and the atlas is read from it; whatever its size
// attributes say, the check requires both grid sides to stay within kMaxCells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ServeOnly({{"data/gfx/map.xml", fuzz::Bytes(data, size)}});
    {
        render::Atlas atlas("data/gfx/map.xml");
        FUZZ_CHECK(atlas.GetSizeX() <= render::Atlas::kMaxCells && atlas.GetSizeY() <= render::Atlas::kMaxCells);
        // Regions are asked for with corners inside the unit square and with corners beyond it on
        // both sides.
        for (const math::Rect& rect : {math::Rect(0, 0, 1, 1), math::Rect(0.25f, 0.5f, 0.75f, 0.6f), math::Rect(-5, -5, 9, 9)})
            atlas.GetRegion(rect);
        atlas.GetCell(0, 0);
        // A column equal to the width, one past the last cell.
        atlas.GetCell(atlas.GetSizeX(), 0);
    }
    // The braces have already ended the atlas, so it is gone before the texture manager it was
    // read through.
    core::Singleton<render::TextureManager>::Destroy();
    return 0;
}

// A 2 by 1 grid with a tile outside it at x 9, and sizes at the ends of the 32-bit range.
std::vector<std::string> FuzzSeeds()
{
    return {
        "<atlas size_x=\"2\" size_y=\"1\"><tiles><tile x=\"0\" y=\"0\" texture=\"a.png\" left=\"0\" right=\"1\"/>"
        "<tile x=\"1\" y=\"0\" texture=\"b.png\" color=\"ff00ff\"/><tile x=\"9\" y=\"0\"/></tiles></atlas>",
        "<atlas size_x=\"4294967295\" size_y=\"-1\"/>",
    };
}
