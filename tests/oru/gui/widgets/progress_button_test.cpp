// The progress button: pictures per pointer state cross-faded on the game
// clock, the disabled look, the caption from a style's font, and what a
// style overrides.
#include "oru/gui/widgets/progress_button.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"
#include "tests/support/picture_files.h"

namespace {

// Fixture for the progress button tests. Each test gets solid-colour pictures in the test folder,
// a button builder, and a sampler for the pixel at (110, 110).
class ProgressButtonTest : public game_widget_test::GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        // Five 4-by-4 PNGs, each filled with a single colour, so any pixel sampled from a drawn
        // picture shows that picture's colour.
        const std::pair<const char*, uint32_t> pictures[] = {
            {"red.png", 0xFFFF0000u}, {"green.png", 0xFF00FF00u}, {"blue.png", 0xFF0000FFu},
            {"grey.png", 0xFF808080u}, {"white.png", 0xFFFFFFFFu}};
        for (const auto& [name, colour] : pictures) {
            // The structured binding is copied into c because a lambda cannot capture a structured
            // binding before C++20.
            const uint32_t c = colour;
            const auto png = test_support::WritePng(test_support::PngKind::Rgba, 4, 4, [c](int, int) { return c; });
            folder.Put(name, std::string(png.begin(), png.end()));
        }
    }

    // red by default, green under the pointer, blue pressed, at (100, 100).
    core::ptr<gui::ProgressButton> Button(const std::string& extra)
    {
        // The button covers x 100 to 140 and y 100 to 120. The extra attributes go before the end
        // of the tag.
        return Make<gui::ProgressButton>(
            R"(<progress_button x="100" y="100" w="40" h="20" default="red.png" active="green.png" pressed="blue.png" )" +
            extra + "/>");
    }

    DWORD Shown(gui::ProgressButton& button)
    {
        renderer->Clear();
        button.Draw();
        // (110, 110) lies inside the button's rectangle, so it shows whichever picture is on top.
        return At(ReadBack(), 110, 110);
    }

    static void Send(gui::Window& w, int type)
    {
        // Every event is sent at (110, 110) with button 0, so the pointer is always inside the
        // button.
        w.HandleEvent(gui::Event(type, 0, math::Vector2(110, 110), math::Vector2(110, 110)));
    }
};

TEST(ProgressButtonFade, TheFractionOfAFadeAndOfNoFade)
{
    // The fraction is elapsed over time with no clamp, so 150 of 100 gives 1.5. With a zero time
    // it is 0 at zero elapsed and 1 once any time has passed.
    EXPECT_FLOAT_EQ(gui::ProgressButton::FadeFraction(0, 100), 0);
    EXPECT_FLOAT_EQ(gui::ProgressButton::FadeFraction(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(gui::ProgressButton::FadeFraction(150, 100), 1.5f);
    EXPECT_FLOAT_EQ(gui::ProgressButton::FadeFraction(0, 0), 0);
    EXPECT_FLOAT_EQ(gui::ProgressButton::FadeFraction(1, 0), 1);
}

TEST_F(ProgressButtonTest, StatePicturesCrossFadeOverTheirSwitchTimes)
{
    // Entering fades over switch2's 100 ms, and leaving back to the default fades over switch1's
    // 250 ms.
    auto button = Button(R"(switch1="250" switch2="100")");
    EXPECT_EQ(Shown(*button), 0xFFFF0000u);
    Send(*button, gui::Event::MouseEnter);
    EXPECT_EQ(Shown(*button), 0xFFFF0000u);  // no time has passed
    time.Advance(50);
    const DWORD half = Shown(*button);
    // Halfway through the fade, red and green are each near 128, within 3.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 128, 3);
    time.Advance(50);
    EXPECT_EQ(Shown(*button), 0xFF00FF00u);
    // Once the fade completes, the hover state becomes the previous state.
    EXPECT_EQ(button->GetPreviousState(), gui::ClickableWindow::kHover);

    Send(*button, gui::Event::MouseLeave);
    time.Advance(125);
    const DWORD back = Shown(*button);
    EXPECT_NEAR(int((back >> 16) & 0xFF), 128, 3);
    time.Advance(125);
    EXPECT_EQ(Shown(*button), 0xFFFF0000u);

    Send(*button, gui::Event::MouseEnter);
    time.Advance(100);
    // This draw finishes the fade to the hover picture before the press.
    Shown(*button);
    Send(*button, gui::Event::MouseDown);
    time.Advance(16);
    EXPECT_EQ(Shown(*button), 0xFF0000FFu);  // pressing has no fade
}

TEST_F(ProgressButtonTest, WithoutFadeTimesTheNewPictureShowsFromTheNextFrame)
{
    // No switch times, so the fraction is 0 on the entering frame and 1 after a single
    // millisecond.
    auto button = Button("");
    Send(*button, gui::Event::MouseEnter);
    EXPECT_EQ(Shown(*button), 0xFFFF0000u);
    time.Advance(1);
    EXPECT_EQ(Shown(*button), 0xFF00FF00u);
}

TEST_F(ProgressButtonTest, AStateWithoutPictureShowsOnlyTheShadow)
{
    // This button has no active picture, so hovering shows only the grey shadow.
    auto button = Make<gui::ProgressButton>(
        R"(<progress_button x="100" y="100" w="40" h="20" default="red.png" shadow="grey.png"/>)");
    Send(*button, gui::Event::MouseEnter);
    time.Advance(1);
    EXPECT_EQ(Shown(*button), 0xFF808080u);
}

TEST_F(ProgressButtonTest, ADisabledButtonShowsItsDisabledPictureOrLooksEnabled)
{
    // The style gives a font and black text, so a caption, if drawn, would darken pixels inside
    // the button.
    folder.Put("style_caption.xml", R"(<style><text_font name="ten.xml"/><text_color value="000000"/></style>)");
    auto with = Make<gui::ProgressButton>(R"(<progress_button x="100" y="100" w="40" h="20" style="style_caption.xml"
        disabled="white.png" shadow="grey.png" text="OK"/>)");
    with->enabled = false;
    renderer->Clear();
    with->Draw();
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 101, 101), 0xFFFFFFFFu);
    // (125, 105) falls where the centred caption would be drawn, yet the pixel is white.
    EXPECT_EQ(At(pixels, 125, 105), 0xFFFFFFFFu);  // no caption over it

    auto without = Button("");
    without->enabled = false;
    // Without a disabled picture, a disabled button draws as if enabled, with its red default.
    EXPECT_EQ(Shown(*without), 0xFFFF0000u);
}

TEST_F(ProgressButtonTest, AStyleWithAFontGivesTheCaptionPicturesSizeAndFades)
{
    folder.Put("style_full.xml", R"(<style><text_font name="ten.xml"/><tile texture="grey.png"/>
        <tile_pressed texture="white.png"/><size x="60" y="30"/><switch_time1 value="300"/>
        <text_color value="000000"/><text_adjust x="1" y="2"/><text_adjust_active x="3" y="4"/></style>)");
    // The style's size of 60 by 30 replaces w and h, giving right 160 and bottom 130. switch_time1
    // comes from the style, while switch2 comes from the attribute.
    auto button = Button(R"(style="style_full.xml" switch2="80" text="GO")");
    EXPECT_EQ(button->GetRect().right, 160);
    EXPECT_EQ(button->GetRect().bottom, 130);
    EXPECT_EQ(button->GetSwitch1(), 300u);
    EXPECT_EQ(button->GetSwitch2(), 80u);
    ASSERT_TRUE(button->GetMesh(0));
    // "GO" measures 20 by 12 in a button 60 by 30.
    EXPECT_EQ(button->GetOffset(0), math::Vector2(21, 11));
    EXPECT_EQ(button->GetOffset(1), math::Vector2(23, 13));
    EXPECT_EQ(button->GetOffset(2), math::Vector2(21, 11));  // the plain adjustment
    renderer->Clear();
    button->Draw();
    const auto pixels = ReadBack();
    // The style's tile wins over the default="red.png" attribute.
    EXPECT_EQ(At(pixels, 105, 105), 0xFF808080u);  // the style's tile for the default
    // With the caption at offset (21, 11), its first glyph spans x 121 to 131, which covers (125,
    // 115).
    EXPECT_EQ(At(pixels, 125, 115), 0xFF000000u);  // the caption's first glyph
    // Every state takes the style's tile unless it gives its own.
    Send(*button, gui::Event::MouseEnter);
    // A press right after entering has no fade, so one millisecond later the pressed tile shows.
    Send(*button, gui::Event::MouseDown);
    time.Advance(1);
    EXPECT_EQ(Shown(*button), 0xFFFFFFFFu);
}

TEST_F(ProgressButtonTest, AStyleWithoutAFontChangesNothing)
{
    folder.Put("style_plain.xml", R"(<style><tile texture="grey.png"/><size x="90" y="90"/>
        <switch_time1 value="300"/></style>)");
    folder.Put("style_nosize.xml", R"(<style><text_font name="ten.xml"/><size x="0" y="0"/></style>)");
    // A style without a font leaves the size, the switch time, the tile and the text as the
    // attributes gave them. No caption mesh is built.
    auto plain = Button(R"(style="style_plain.xml" text="MISSING_KEY")");
    EXPECT_EQ(plain->GetRect().right, 140);
    EXPECT_EQ(plain->GetSwitch1(), 0u);
    EXPECT_EQ(Shown(*plain), 0xFFFF0000u);
    EXPECT_EQ(plain->GetText(), "MISSING_KEY");
    EXPECT_TRUE(plain->HasText());
    EXPECT_FALSE(plain->GetMesh(0));
    // Here the style has a font but a zero size, so the button keeps its own 40 by 20.
    auto unsized = Button(R"(style="style_nosize.xml")");
    EXPECT_EQ(unsized->GetRect().right, 140);
    EXPECT_EQ(unsized->GetRect().bottom, 120);
}

TEST_F(ProgressButtonTest, ItRunsTheWindowUpdateAndStaysInsideItsDetailRange)
{
    auto button = Make<gui::ProgressButton>(R"xml(<progress_button w="10" h="10" default="red.png" max_lod="3">
        <handlers><handler name="on_update" code="ticked"/></handlers></progress_button>)xml");
    // Update evaluates the on_update handler once.
    button->Update();
    EXPECT_EQ(Evaluations("eval:ticked"), 1);
    const math::Matrix before = renderer->GetWorld();
    renderer->Clear();
    button->Draw();
    // The draw leaves the pixel black and the world matrix as it was.
    EXPECT_EQ(At(ReadBack(), 5, 5), 0xFF000000u);
    EXPECT_EQ(renderer->GetWorld(), before);
}

} // namespace
