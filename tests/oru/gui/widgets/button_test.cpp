// The button: looks per pointer state, fades on the game clock (and the
// jump of a fade time of 0), the style's tiles, size, label and fade times,
// and the disabled look.
#include "oru/gui/widgets/button.h"

#include "oru/gui/button_style.h"
#include "oru/render/text_mesh.h"
#include "oru/render/tile.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Builds a screen holding one 100 × 40 button with id b whose on_click runs the code clicked. The
// time member drives the game clock.
class ButtonTest : public WidgetTest
{
protected:
    gui::Button* Load(const std::string& attributes, const std::string& place = R"(x="100" y="100")")
    {
        // The place argument only moves the button.
        Screen(R"(<gui><button id="b" )" + place + R"( w="100" h="40" )" + attributes + R"(>
            <handlers><handler name="on_click" code="clicked"/></handlers></button></gui>)");
        return Find<gui::Button>("b");
    }

    gui_test::GameTime time;
};

TEST_F(ButtonTest, EachPointerStateHasItsTileAndAClickRaisesOnClick)
{
    gui::Button* button = Load(R"(default="d.png" active="a.png" pressed="p.png" disabled="x.png" shadow="s.png")");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetStateTile(0) && button->GetStateTile(1) && button->GetStateTile(2));
    EXPECT_NE(button->GetStateTile(0), button->GetStateTile(1));
    // A tile loaded from a picture covers the whole image, with uv from 0 to 1, and is tinted
    // white.
    EXPECT_EQ(root_test::RectText(button->GetStateTile(1)->uv), "0,0,1,1");
    EXPECT_EQ(button->GetStateTile(1)->color, math::Color(1, 1, 1, 1));
    EXPECT_TRUE(button->GetDisabledTile());
    EXPECT_TRUE(button->GetShadowTile());

    // States here are 0 normal, 1 hover and 2 pressed. Releasing over the button returns it to
    // hover and runs on_click once.
    PointerFrame(150, 120, false);
    EXPECT_EQ(button->GetState(), 1);
    PointerFrame(150, 120, true);
    EXPECT_EQ(button->GetState(), 2);
    PointerFrame(150, 120, false);
    EXPECT_EQ(button->GetState(), 1);
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"clicked"}));
}

// A switch ratio is the elapsed time divided by the fade time of the new state. Entering hover
// uses switch2: 150 / 300 = 0.5. Leaving uses switch1: 25 / 100 = 0.25. Before any switch the
// ratio is 1.
TEST_F(ButtonTest, ANewLookFadesInOverItsFadeTime)
{
    gui::Button* button = Load(R"(default="d.png" active="a.png" switch1="100" switch2="300")");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->FadeRatio(time.Now()), 1);
    PointerFrame(150, 120, false);  // enter: towards hover over switch2
    EXPECT_EQ(button->GetPreviousState(), 0);
    EXPECT_EQ(button->FadeRatio(time.Now()), 0);
    EXPECT_FLOAT_EQ(button->FadeRatio(time.Now() + 150), 0.5f);
    EXPECT_GE(button->FadeRatio(time.Now() + 300), 1);

    time.Advance(150);
    PointerFrame(400, 400, false);  // leave mid-fade: towards normal over switch1
    EXPECT_EQ(button->GetPreviousState(), 1);
    EXPECT_FLOAT_EQ(button->FadeRatio(time.Now() + 25), 0.25f);

    // Draw ends a fade whose time has run out.
    time.Advance(100);
    button->Draw();
    EXPECT_EQ(button->GetPreviousState(), 0);
}

// Pressed has no fade time, so the ratio jumps from 0 to 1 after a single millisecond.
TEST_F(ButtonTest, WithoutAFadeTimeTheNewLookShowsOnceAnyTimeHasPassed)
{
    gui::Button* button = Load(R"(default="d.png" active="a.png" pressed="p.png" switch2="300")");
    ASSERT_NE(button, nullptr);
    PointerFrame(150, 120, false);
    time.Advance(10);
    PointerFrame(150, 120, true);  // pressed: fade time 0
    EXPECT_EQ(button->FadeRatio(time.Now()), 0);
    EXPECT_EQ(button->FadeRatio(time.Now() + 1), 1);
    time.Advance(1);
    button->Draw();
    EXPECT_EQ(button->GetPreviousState(), 2);
}

TEST_F(ButtonTest, AStyleWithAFontGivesTilesSizeLabelAndFadeTimes)
{
    folder.Put("style.xml", R"(<style><size x="120" y="40"/><tile color="336699"/><tile_pressed color="ff0000"/>
        <shadow color="000000"/><text_font name="block.xml"/><text_adjust x="0" y="2"/>
        <switch_time1 value="70"/><switch_time2 value="80"/></style>)");
    // The style's size replaces the w and h given on the button: 10 + 120 = 130 and 20 + 40 = 60.
    gui::Button* button = Load(R"(style="style.xml" default="d.png" active="a.png" text="ABCDE")", R"(x="10" y="20")");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->style);
    ASSERT_TRUE(button->style->text_font) << "the style file's font element";
    EXPECT_EQ(root_test::RectText(button->GetRect()), "10,20,130,60");
    EXPECT_EQ(button->GetStateTile(0), button->style->tile);
    // Without tile_active, hover uses the style's plain tile.
    EXPECT_EQ(button->GetStateTile(1), button->style->tile) << "no tile_active: the style's tile";
    EXPECT_EQ(button->GetStateTile(2), button->style->tile_pressed);
    EXPECT_EQ(button->GetShadowTile(), button->style->shadow);
    EXPECT_EQ(button->GetSwitch1(), 70u);
    EXPECT_EQ(button->GetSwitch2(), 80u);
    ASSERT_TRUE(button->GetTextMesh(0));
    EXPECT_EQ(button->GetTextMesh(0)->GetWidth(), 50);
    EXPECT_EQ(button->GetTextMesh(0)->GetHeight(), 12);
    // The label is centred in 120 × 40: (120 - 50) / 2 = 35 and (40 - 12) / 2 = 14, plus the
    // style's text_adjust of 2 gives 16.
    EXPECT_EQ(button->GetTextPos(0), math::Vector2(35, 16));
}

TEST_F(ButtonTest, AStyleWithoutAFontIsIgnoredAndALabelWithoutOneIsLogged)
{
    folder.Put("plain.xml", R"(<style><size x="120" y="40"/><tile color="336699"/></style>)");
    gui::Button* button = Load(R"(style="plain.xml" default="d.png" text="Go")");
    ASSERT_NE(button, nullptr);
    // A style with no font is not used. The rectangle and tiles come from the button's own
    // attributes.
    EXPECT_EQ(root_test::RectText(button->GetRect()), "100,100,200,140");
    EXPECT_NE(button->GetStateTile(0), button->style->tile);
    EXPECT_FALSE(button->GetTextMesh(0));
    EXPECT_TRUE(log.Contains("Error: button #b has no font"));
    // Drawing a button with a label but no font must still complete.
    button->Draw();
}

} // namespace
} // namespace widget_test
