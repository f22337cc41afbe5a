// The image box: the picture whose key is the text of the bound value,
// kept when a value matches no key.
#include "oru/gui/widgets/image_box.h"

#include "oru/render/tile.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

class ImageBoxTest : public game_widget_test::GameWidgetTest
{
protected:
    // Gives the tile now selected, or null when none is.
    static const render::Tile* Shown(const gui::ImageBox& box) { return box.GetSelected().get(); }
    static const render::Tile* Keyed(const gui::ImageBox& box, const std::string& key)
    {
        // at() throws if no picture has this key.
        return box.GetImages().at(key).get();
    }
};

TEST_F(ImageBoxTest, ShowsThePictureOfTheValuesTextAndKeepsItForUnknownValues)
{
    Data()->Set("ib.state", Value(std::string("none")));
    auto box = Make<gui::ImageBox>(R"(<imagebox value_key="ib.state" w="10" h="10">
        <image key="0" color="ff0000"/><image key="1"/><image key="2"/><other key="3"/>
        <image key="true"/><image key="false"/><image key="1.5"/></imagebox>)");
    // "none" matches no key, so nothing is selected yet.
    EXPECT_EQ(Shown(*box), nullptr);
    // Of the seven child elements, <other> is not an image, which leaves 6 pictures.
    EXPECT_EQ(box->GetImages().size(), 6u);

    struct Case {
        Value value;
        const char* key;
    };
    // Each value's text picks the key: int 7 has no key so "2" stays, unsigned 0 gives "0", true
    // gives "true" and 1.5f gives "1.5".
    const Case cases[] = {
        {Value(2), "2"},
        {Value(7), "2"},  // no such key: the third picture stays
        {Value(std::string("1")), "1"},
        {Value(0u), "0"},
        {Value(1), "1"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(1.5f), "1.5"},
    };
    for (const Case& c : cases) {
        Data()->Set("ib.state", c.value);
        EXPECT_EQ(Shown(*box), Keyed(*box, c.key)) << c.key;
    }
}

TEST_F(ImageBoxTest, ALaterPictureOfAKeyWinsAndAKeylessOneIsShownUnbound)
{
    auto box = Make<gui::ImageBox>(R"(<imagebox w="10" h="10">
        <image key="a" color="ff0000"/><image key="a" color="00ff00"/><image color="0000ff"/></imagebox>)");
    // The two "a" pictures share one entry, and the keyless one is stored under "", so there are 2
    // entries.
    ASSERT_EQ(box->GetImages().size(), 2u);
    // The later "a" picture, green, replaced the red one.
    EXPECT_EQ(Keyed(*box, "a")->color, math::Color(0, 1, 0, 1));
    // Unbound, the value is UNSET, whose text is empty.
    EXPECT_EQ(Shown(*box), Keyed(*box, ""));
}

TEST_F(ImageBoxTest, DrawsTheSelectedPictureOverItsRectangleInsideTheDetailRange)
{
    Data()->Set("ib.draw", Value(1));
    auto box = Make<gui::ImageBox>(R"(<imagebox value_key="ib.draw" x="10" y="10" w="20" h="20" max_lod="5">
        <image key="1" color="ff0000"/></imagebox>)");
    // Level 6 is above max_lod="5", so nothing is drawn and 20,20 stays black.
    core::Singleton<render::Render>::Instance()->SetLod(6);
    box->Draw();
    EXPECT_EQ(At(ReadBack(), 20, 20), 0xFF000000u);
    const math::Matrix before = renderer->GetWorld();
    core::Singleton<render::Render>::Instance()->SetLod(5);
    box->Draw();
    const auto pixels = ReadBack();
    // At level 5 the red picture fills 10 to 30, so 20,20 is red, 35 outside it stays black, and
    // the world matrix comes back unchanged.
    EXPECT_EQ(At(pixels, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 35, 20), 0xFF000000u);
    EXPECT_EQ(renderer->GetWorld(), before);
}

} // namespace
