// The image: its tile, filtering words, the style's tile and size, atlas
// pieces, the "texture" property, and a changed picture that never changes
// another window's.
#include "oru/gui/widgets/image.h"

#include "oru/gui/button_style.h"
#include "oru/render/tile.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

class ImageTest : public WidgetTest
{
};

TEST_F(ImageTest, TheTileAndTheFilteringComeFromTheElement)
{
    // The rect x 0.5, y 0, w 0.5, h 1 becomes uv 0.5,0 to 1,1.
    core::ptr<gui::Image> image = Make<gui::Image>(
        R"(<image id="i" x="1" y="2" w="3" h="4" color="ff000080"><rect x="0.5" y="0" w="0.5" h="1"/></image>)");
    ASSERT_TRUE(image->GetTile());
    EXPECT_EQ(root_test::RectText(image->GetTile()->uv), "0.5,0,1,1");
    // The alpha byte 80 hex is 128, so the alpha component is 128/255.
    EXPECT_EQ(image->GetTile()->color, math::Color(1, 0, 0, 128 / 255.0f));
    // An image is disabled by default.
    EXPECT_FALSE(image->enabled);

    // Only the exact lower-case words map to 1, 2 or 3; "Linear", "cubic" and a missing attribute
    // all give 0.
    const struct {
        const char* word;
        int32_t mode;
    } cases[] = {{"point", 1}, {"linear", 2}, {"anisotropic", 3}, {"Linear", 0}, {"cubic", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Make<gui::Image>(std::string(R"(<image id="i" filtering=")") + c.word + "\"/>")->GetFiltering(), c.mode)
            << c.word;
    EXPECT_EQ(Make<gui::Image>(R"(<image id="i"/>)")->GetFiltering(), 0);
}

TEST_F(ImageTest, AStyleGivesItsTileAndSizeAndKeepsItsTileWhenThePictureChanges)
{
    folder.Put("look.xml", R"(<style><size x="100" y="50"/><tile color="336699"/><text_font name="block.xml"/></style>)");
    core::ptr<gui::Image> image = Make<gui::Image>(R"(<image id="i" x="10" y="20" style="look.xml" texture="other.png"/>)");
    core::ptr<gui::Image> twin = Make<gui::Image>(R"(<image id="j" style="look.xml"/>)");
    ASSERT_TRUE(image->style);
    // The style's size of 100 by 50 placed at 10,20 gives the rectangle 10,20 to 110,70.
    EXPECT_EQ(root_test::RectText(image->GetRect()), "10,20,110,70");
    // The image uses the style's own tile object, despite its "texture" attribute.
    EXPECT_EQ(image->GetTile(), image->style->tile);

    folder.Put("new.png", "not a picture");
    // Setting a texture gives the image a tile of its own.
    image->SetTexture(core::ptr<render::ITexture>());
    image->GetTile()->color = math::Color(0, 1, 0, 1);
    // Recolouring the image's new tile leaves the style's tile at 336699, and the twin still
    // shares the style's tile.
    EXPECT_NE(image->GetTile(), image->style->tile);
    EXPECT_EQ(image->style->tile->color, math::Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1));
    EXPECT_EQ(twin->GetTile(), twin->style->tile);
    // The new tile keeps the style tile's uv.
    EXPECT_EQ(root_test::RectText(image->GetTile()->uv), root_test::RectText(image->style->tile->uv));
}

TEST_F(ImageTest, TheTexturePropertyShowsAWholeNewTextureAndReadsAsNothing)
{
    core::ptr<gui::Image> image =
        Make<gui::Image>(R"(<image id="i" color="ff0000"><rect x="0.5" y="0" w="0.5" h="1"/></image>)");
    const core::ptr<render::Tile> before = image->GetTile();
    // Setting "texture" swaps in a new tile that covers the whole texture in white, even though
    // the file is missing.
    image->SetProperty("texture", Value(std::string("gfx/none.png")));
    ASSERT_TRUE(image->GetTile());
    EXPECT_NE(image->GetTile(), before);
    EXPECT_EQ(root_test::RectText(image->GetTile()->uv), "0,0,1,1");
    EXPECT_EQ(image->GetTile()->color, math::Color(1, 1, 1, 1));
    // Reading "texture" back gives empty text.
    EXPECT_EQ(image->GetProperty("texture").ToString(), "");
    // The old tile keeps its red colour.
    EXPECT_EQ(before->color, math::Color(1, 0, 0, 1));
}

TEST_F(ImageTest, AnAtlasImageIsCutIntoThePiecesItsRegionOverlaps)
{
    // The atlas is 2 by 1 tiles, each covering its whole texture.
    folder.Put("big.xml", R"(<atlas size_x="2" size_y="1"><tiles>
        <tile x="0" y="0"><rect x="0" y="0" w="1" h="1"/></tile>
        <tile x="1" y="0"><rect x="0" y="0" w="1" h="1"/></tile></tiles></atlas>)");
    core::ptr<gui::Image> image = Make<gui::Image>(R"(<image id="i" x="100" y="50" w="200" h="100" atlas="big.xml"/>)");
    // The image's region spans both tiles, so it is cut into two pieces: the left half and the
    // right half of the image.
    ASSERT_EQ(image->GetPieces().size(), 2u);
    EXPECT_EQ(root_test::RectText(image->GetPieces()[0].part), "0,0,0.5,1");
    EXPECT_EQ(root_test::RectText(image->GetPieces()[1].part), "0.5,0,1,1");
    EXPECT_EQ(root_test::RectText(image->GetAtlasRegion()), "0,0,1,1");

    // A missing atlas gives no pieces, and Draw still runs with nothing to draw.
    core::ptr<gui::Image> missing = Make<gui::Image>(R"(<image id="i" atlas="gone.xml"/>)");
    EXPECT_TRUE(missing->GetPieces().empty());
    missing->Draw();
}

} // namespace
} // namespace widget_test
