/*
 * Tiles are read from an XML element: an optional colour attribute and the first rect child, with
 * white and the unit rectangle as defaults. TileMap loads a file of such elements and looks tiles
 * up by name. The tests first build tiles from parsed strings, then build maps from files in a
 * scratch folder. TearDown destroys the XML cache, so each test parses its files again.
 */
#include "oru/render/tile_map.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/xml/xml_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using math::Rect;

void ExpectRect(const Rect& got, const Rect& want)
{
    // Exact comparison is used; every expected value here is exactly representable as a float.
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

render::Tile TileOf(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    // Tile reads the element while doc is alive, and the returned tile outlives doc.
    return render::Tile(doc.RootElement());
}

TEST(Tile, ReadsColourAndRectangle)
{
    const struct {
        const char* xml;
        Rect uv;
        math::Color color;
    } cases[] = {
        {"<t/>", Rect::Unit, {1, 1, 1, 1}},
        {"<t><rect/></t>", Rect::Zero, {1, 1, 1, 1}},
        {R"(<t color="00ff0080" other="1"><rect x="0.5" y="0.25" w="0.5" h="0.5"/><rect/></t>)",
         Rect(0.5f, 0.25f, 1, 0.75f), {0, 1, 0, 128.0f / 255.0f}},
    };
    // A tile with no rect gets the unit rectangle, and an empty rect gives zero size. x, y, w and
    // h become left x, top y, right x + w and bottom y + h, so 0.5, 0.25, 0.5, 0.5 gives (0.5,
    // 0.25, 1, 0.75). The colour is RRGGBBAA hex, so alpha 0x80 becomes 128/255. The second rect
    // and the unknown attribute are ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const render::Tile tile = TileOf(c.xml);
        ExpectRect(tile.uv, c.uv);
        EXPECT_EQ(tile.color, c.color);
        // XML alone never supplies a texture.
        EXPECT_FALSE(tile.texture);
    }
}

TEST(Tile, LoadStartsFromTheDefaults)
{
    render::Tile tile(core::ptr<render::ITexture>(), Rect(1, 2, 3, 4), math::Color(0, 0, 0, 1));
    TiXmlDocument doc;
    doc.Parse("<t/>");
    // Load overwrites everything with the defaults rather than keeping (1, 2, 3, 4) and black.
    tile.Load(doc.RootElement());
    ExpectRect(tile.uv, Rect::Unit);
    EXPECT_EQ(tile.color, math::Color(1, 1, 1, 1));
}

class TileMapTest : public ::testing::Test {
protected:
    void TearDown() override { core::Singleton<core::XmlCache>::Destroy(); }
    test_support::ScratchFolder folder;
};

TEST_F(TileMapTest, NamedTilesLastOneWins)
{
    folder.Put("data/tilemaps/board.xml", R"(<tilemap>
        <tile name="board"><rect x="0" y="0" w="0.5" h="0.5"/></tile>
        <plate name="plate1" color="ff0000"/>
        <tile name="plate1" color="0000ff"/>
        <tile color="00ff00"/>
      </tilemap>)");
    render::TileMap map;
    // plate1 comes out blue, the colour of the tile element listed last, and six hex digits give
    // alpha 1. The unnamed tile is stored under the empty name.
    map.LoadFromFile("data/tilemaps/board.xml");

    ExpectRect(map.GetTile("board").uv, Rect(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(map.GetTile("plate1").color, math::Color(0, 0, 1, 1));
    EXPECT_EQ(map.GetTile("").color, math::Color(0, 1, 0, 1));
    EXPECT_TRUE(map.GetTileHandle("board"));
    EXPECT_FALSE(map.GetTileHandle("lock"));

    // Copies are values: changing one leaves the map's tile alone.
    render::Tile copy = map.GetTile("board");
    copy.SetColor(math::Color(0, 0, 0, 0));
    EXPECT_EQ(map.GetTile("board").color, math::Color(1, 1, 1, 1));

    // Clear empties the map, and GetTile of an absent name returns a default tile: unit rectangle,
    // white, no texture.
    map.Clear();
    const render::Tile absent = map.GetTile("board");
    ExpectRect(absent.uv, Rect::Unit);
    EXPECT_EQ(absent.color, math::Color(1, 1, 1, 1));
    EXPECT_FALSE(absent.texture);
}

TEST_F(TileMapTest, BadFilesLeaveTheMapEmpty)
{
    folder.Put("broken.xml", "<tilemap><tile name=\"a\"></tilemap>");
    folder.Put("other.xml", "<tiles><tile name=\"a\" color=\"ff0000\"/></tiles>");
    test_support::LogCapture log;

    // Malformed XML logs one line that starts with this text and is followed by the parser's
    // message, and the map stays empty.
    const render::TileMap broken("broken.xml");
    EXPECT_FALSE(broken.GetTileHandle("a"));
    EXPECT_TRUE(log.ContainsText("Error loading tilemap: broken.xml : "));
    log.Clear();

    // A wrong root element and a missing file both leave the map empty without logging that line.
    EXPECT_FALSE(render::TileMap("other.xml").GetTileHandle("a"));
    EXPECT_FALSE(render::TileMap("missing.xml").GetTileHandle("a"));
    EXPECT_FALSE(log.ContainsText("Error loading tilemap"));
}

}  // namespace
