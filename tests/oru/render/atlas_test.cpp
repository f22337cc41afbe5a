/*
 * Tests the tile atlas, a grid of cells read from an XML file by name through the XML cache.
 * GetRegion takes a rectangle in the atlas's unit space and answers one piece per covered cell,
 * column by column. Each piece holds its cell's part of the region, in the region's own 0 to 1
 * space, together with that cell's tile. The fixture writes files into a scratch folder and
 * destroys the cache after each test. The cases cover splitting, empty regions and atlases,
 * duplicate and out-of-grid tiles, and files that cannot be used.
 */
#include "oru/render/atlas.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/xml/xml_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using math::Rect;

// Atlas files in a scratch folder; each test names its files afresh, since
// parsed documents stay cached.
class AtlasTest : public ::testing::Test {
protected:
    // Destroying the cache singleton starts the next test with no parsed documents.
    void TearDown() override { core::Singleton<core::XmlCache>::Destroy(); }

    // A full grid whose cell (x, y) holds a tile with the uv corner (x, y),
    // which tells the cell in the answers.
    static std::string Grid(unsigned columns, unsigned rows)
    {
        // Tiles are written column by column, each with a 1 by 1 uv rect at (x, y). A piece's
        // uv.left and uv.top therefore name its cell.
        std::string xml = "<atlas size_x=\"" + std::to_string(columns) + "\" size_y=\"" +
                          std::to_string(rows) + "\"><tiles>";
        for (unsigned x = 0; x < columns; ++x)
            for (unsigned y = 0; y < rows; ++y)
                xml += "<tile x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" w=\"1\" h=\"1\"/></tile>";
        return xml + "</tiles></atlas>";
    }

    test_support::ScratchFolder folder;
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what)
{
    EXPECT_NEAR(got.left, want.left, 1e-6f) << what;
    EXPECT_NEAR(got.top, want.top, 1e-6f) << what;
    EXPECT_NEAR(got.right, want.right, 1e-6f) << what;
    EXPECT_NEAR(got.bottom, want.bottom, 1e-6f) << what;
}

struct Expected {
    Rect rect;
    float cellX, cellY;  // the cell, told by its tile's uv
};

// The answer echoes the asked region. Pieces are then compared in order, so their order is part of
// what is checked.
void ExpectPieces(const render::Atlas& atlas, const Rect& region, const std::vector<Expected>& want)
{
    const render::Atlas::Region answer = atlas.GetRegion(region);
    ExpectRect(answer.rect, region, "region");
    ASSERT_EQ(answer.pieces.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string what = "piece " + std::to_string(i);
        ExpectRect(answer.pieces[i].rect, want[i].rect, what);
        EXPECT_EQ(answer.pieces[i].tile.uv.left, want[i].cellX) << what;
        EXPECT_EQ(answer.pieces[i].tile.uv.top, want[i].cellY) << what;
    }
}

TEST_F(AtlasTest, RegionsAnswerTheCoveredCellsColumnByColumn)
{
    folder.Put("wide.xml", Grid(2, 1));
    folder.Put("square.xml", Grid(2, 2));
    const render::Atlas wide("wide.xml");
    const render::Atlas square("square.xml");
    ASSERT_EQ(wide.GetSizeX(), 2u);
    ASSERT_EQ(square.GetSizeY(), 2u);

    // The region covers the whole 2 by 1 atlas, so each cell holds half of it.
    ExpectPieces(wide, Rect(0, 0, 1, 1), {{Rect(0, 0, 0.5f, 1), 0, 0}, {Rect(0.5f, 0, 1, 1), 1, 0}});
    // The right cell only touches the region and comes as a zero-width piece.
    ExpectPieces(wide, Rect(0, 0, 0.5f, 1), {{Rect(0, 0, 1, 1), 0, 0}, {Rect(1, 0, 1, 1), 1, 0}});
    // Cell (0, 0) covers 0 to 0.5 of the atlas. Clipped to the region 0.25 to 0.75, it becomes
    // 0.25 to 0.5, which is 0 to 0.5 of the region. The other three cells follow the same way.
    ExpectPieces(square, Rect(0.25f, 0.25f, 0.75f, 0.75f),
                 {{Rect(0, 0, 0.5f, 0.5f), 0, 0},
                  {Rect(0, 0.5f, 0.5f, 1), 0, 1},
                  {Rect(0.5f, 0, 1, 0.5f), 1, 0},
                  {Rect(0.5f, 0.5f, 1, 1), 1, 1}});
}

TEST_F(AtlasTest, EmptyRegionsAndEmptyAtlasesAnswerNoPieces)
{
    folder.Put("grid.xml", Grid(2, 2));
    const render::Atlas atlas("grid.xml");
    // A point, a zero-width strip and an inverted rectangle all cover no area.
    for (const Rect& r : {Rect(0.5f, 0.5f, 0.5f, 0.5f), Rect(0.2f, 0, 0.2f, 1), Rect(1, 1, 0, 0)})
        EXPECT_TRUE(atlas.GetRegion(r).pieces.empty());
    // A default atlas has no grid, so even the unit rectangle gives nothing.
    EXPECT_TRUE(render::Atlas().GetRegion(Rect::Unit).pieces.empty());
}

TEST_F(AtlasTest, TilesAreCheckedAgainstTheGridAndTheLaterOneWins)
{
    // The second tile for cell (0, 0) replaces the first. x = 2 lies outside the 2-wide grid. The
    // tile with only x = 1 and the "other" element leave cell (1, 0) empty.
    folder.Put("odd.xml", R"(<atlas size_x="2" size_y="1"><tiles>
        <tile x="0" y="0" color="ff0000"><rect x="1" y="1" w="1" h="1"/></tile>
        <tile x="0" y="0" color="00ff00"><rect x="2" y="2" w="1" h="1"/></tile>
        <tile x="2" y="0"/>
        <tile x="1"/>
        <other x="1" y="0"/>
      </tiles></atlas>)");
    const render::Atlas atlas("odd.xml");
    ASSERT_TRUE(atlas.GetCell(0, 0));
    EXPECT_EQ(atlas.GetCell(0, 0)->uv.left, 2.0f);
    EXPECT_EQ(atlas.GetCell(0, 0)->color, math::Color(0, 1, 0, 1));
    EXPECT_FALSE(atlas.GetCell(1, 0));

    // Only the cell holding a tile answers; its piece tile is opaque white.
    const render::Atlas::Region region = atlas.GetRegion(Rect::Unit);
    ASSERT_EQ(region.pieces.size(), 1u);
    // The piece's tile is white although the cell's tile is green.
    EXPECT_EQ(region.pieces[0].tile.color, math::Color(1, 1, 1, 1));
}

TEST_F(AtlasTest, BadFilesLeaveAnEmptyAtlas)
{
    folder.Put("broken.xml", "<atlas size_x=\"2\" size_y=\"2\"><tiles></atlas>");
    // size_x and size_y both exceed the limit.
    folder.Put("huge.xml", "<atlas size_x=\"4000000000\" size_y=\"300\"/>");
    folder.Put("other.xml", "<grid size_x=\"2\" size_y=\"2\"/>");
    test_support::LogCapture log;

    const render::Atlas broken("broken.xml");
    EXPECT_EQ(broken.GetSizeX(), 0u);
    EXPECT_TRUE(log.ContainsText("Error loading atlas: broken.xml : "));

    const render::Atlas huge("huge.xml");
    // Both sides come out as kMaxCells, and with no tiles there are no pieces.
    EXPECT_EQ(huge.GetSizeX(), render::Atlas::kMaxCells);
    EXPECT_EQ(huge.GetSizeY(), render::Atlas::kMaxCells);
    EXPECT_TRUE(huge.GetRegion(Rect::Unit).pieces.empty());

    EXPECT_EQ(render::Atlas("other.xml").GetSizeX(), 0u);
    // A root other than "atlas", or a file that does not exist, gives a zero-sized atlas.
    EXPECT_EQ(render::Atlas("missing.xml").GetSizeX(), 0u);
}

}  // namespace
