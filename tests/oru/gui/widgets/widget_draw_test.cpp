// Widgets drawn by the Direct3D renderer and read back where the look is
// the behaviour: the progress bar's cut fill, a checked box, a button's new
// look laid over the old one, a link's colours and the list box's bar.
#include "oru/core/context.h"
#include "oru/gui/widgets/button.h"
#include "oru/gui/widgets/checkbox.h"
#include "oru/gui/widgets/image.h"
#include "oru/gui/widgets/link.h"
#include "oru/gui/widgets/list_box.h"
#include "oru/gui/widgets/progress.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "oru/render/font_manager.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/oru/gui/widgets/widget_fixture.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace widget_test {
namespace {

// Pixels read back as 32-bit ARGB, with alpha in the top byte.
constexpr DWORD kRedPixel = 0xFFFF0000, kGreenPixel = 0xFF00FF00, kBluePixel = 0xFF0000FF, kGreyPixel = 0xFF808080,
                kBlackPixel = 0xFF000000;

// Draws real widgets and reads the frame back, so the checks are pixel colours at screen points.
class WidgetDrawTest : public render_test::RenderTest
{
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        // Registers the widget types that the factory creates by element name.
        gui::RegisterWidgets();
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        // The link and list box tests use block.xml from this folder.
        folder.Put("data/fonts/block.xml", BlockFont());
        // Left half red, right half green.
        Png("halves.png", 8, 8, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
        Png("grey.png", 4, 4, [](int, int) { return 0xFF808080u; });
        Png("blue.png", 4, 4, [](int, int) { return 0xFF0000FFu; });
        Png("red.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
        // An opaque red middle on a clear ground.
        Png("tick.png", 8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 0xFFFF0000u : 0x00000000u; });
    }

    void TearDown() override
    {
        // Widgets hold the renderer's textures and buffers: they go first.
        windows.clear();
        // The managers' cached fonts, textures and XML go before the renderer is torn down.
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        render_test::RenderTest::TearDown();
    }

    static void Png(const std::string& name, int w, int h, const test_support::PixelFn& pixel)
    {
        // Encodes an RGBA PNG pixel by pixel and writes it into the scratch folder under the given
        // name.
        const std::vector<uint8_t> bytes = test_support::WritePng(test_support::PngKind::Rgba, w, h, pixel);
        test_support::ScratchFolder::Put(name, std::string(bytes.begin(), bytes.end()));
    }

    // The widget stays owned by windows until TearDown. A null result means the factory made
    // another type, which the tests catch with ASSERT_NE.
    template <class T>
    T* Make(const std::string& xml)
    {
        gui_test::Xml parsed(xml);
        windows.push_back(core::Singleton<gui::WindowFactory>::Instance()->Create(parsed.Root()));
        return dynamic_cast<T*>(windows.back().get());
    }

    std::vector<DWORD> Draw(gui::Window* window)
    {
        // Each call clears first, so a pixel shows only this widget's draw; the read back comes
        // before EndFrame.
        renderer->BeginFrame();
        renderer->Clear();
        window->Draw();
        std::vector<DWORD> pixels = ReadBack();
        renderer->EndFrame();
        return pixels;
    }

    test_support::ScratchFolder folder;
    std::vector<core::ptr<gui::Window>> windows;
};

TEST_F(WidgetDrawTest, AnAtlasImageDrawsEachPieceInItsShareOfTheRectangle)
{
    // An atlas of two tiles side by side: the 200-wide image gives each tile 100. That puts red
    // over x 100..200, blue over 200..300 and nothing at 310.
    folder.Put("pair.xml", R"(<atlas size_x="2" size_y="1"><tiles>
        <tile x="0" y="0" texture="red.png"/><tile x="1" y="0" texture="blue.png"/></tiles></atlas>)");
    auto* image = Make<gui::Image>(R"(<image id="i" x="100" y="50" w="200" h="100" atlas="pair.xml"/>)");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetPieces().size(), 2u);
    renderer->BeginFrame();
    renderer->Clear();
    // Filtering mode 2 is set before the draw to check that the image restores it.
    renderer->SetFiltering(2);
    image->Draw();
    EXPECT_EQ(renderer->GetFiltering(), 2) << "the image's own mode 0 is put back";
    std::vector<DWORD> pixels = ReadBack();
    renderer->EndFrame();
    EXPECT_EQ(At(pixels, 110, 100), kRedPixel);
    EXPECT_EQ(At(pixels, 190, 100), kRedPixel);
    EXPECT_EQ(At(pixels, 210, 100), kBluePixel);
    EXPECT_EQ(At(pixels, 290, 140), kBluePixel);
    EXPECT_EQ(At(pixels, 310, 100), kBlackPixel);
}

TEST_F(WidgetDrawTest, TheProgressFillShowsTheCutPartOfTheFrontTexture)
{
    core::Context* context = core::Singleton<core::Context>::Instance();
    // At 1 the fill shows the whole texture: its red left half over x 100..150 and its green right
    // half over 150..200.
    context->Set("load", Value(1.0f));
    auto* bar = Make<gui::Progress>(R"(<progress id="p" x="100" y="100" w="100" h="20" value_key="load">
        <back color="0000ff"/><front texture="halves.png"/></progress>)");
    ASSERT_NE(bar, nullptr);
    std::vector<DWORD> full = Draw(bar);
    EXPECT_EQ(At(full, 120, 110), kRedPixel);
    EXPECT_EQ(At(full, 180, 110), kGreenPixel);

    // At 0.5 the fill covers x 100..150 and shows only the texture's left half, all red; the whole
    // picture squeezed would turn green at 125. The blue back shows past 150, and nothing lies
    // left of 100.
    context->Set("load", Value(0.5f));
    std::vector<DWORD> half = Draw(bar);
    EXPECT_EQ(At(half, 120, 110), kRedPixel);
    EXPECT_EQ(At(half, 140, 110), kRedPixel) << "the left half of the picture, not the whole squeezed";
    EXPECT_EQ(At(half, 170, 110), kBluePixel);
    EXPECT_EQ(At(half, 90, 110), kBlackPixel);

    // At 0 only the blue back shows at 105.
    context->Set("load", Value(0.0f));
    EXPECT_EQ(At(Draw(bar), 105, 110), kBluePixel);
}

TEST_F(WidgetDrawTest, AVerticalBarFillsFromTheBottom)
{
    // 25% of 100 high fills y 175..200 from the bottom, so 190 is green and the blue back shows at
    // 160.
    core::Singleton<core::Context>::Instance()->Set("load", Value(0.25f));
    auto* bar = Make<gui::Progress>(R"(<progress id="p" x="100" y="100" w="20" h="100" value_key="load">
        <back color="0000ff"/><front color="00ff00"/></progress>)");
    ASSERT_NE(bar, nullptr);
    std::vector<DWORD> pixels = Draw(bar);
    EXPECT_EQ(At(pixels, 110, 190), kGreenPixel);
    EXPECT_EQ(At(pixels, 110, 160), kBluePixel);
}

TEST_F(WidgetDrawTest, ACheckedBoxShowsItsCheckmarkOverTheStatePicture)
{
    core::Singleton<core::Context>::Instance()->Set("opt", Value(false));
    auto* box = Make<gui::Checkbox>(R"(<checkbox id="c" x="100" y="100" w="40" h="40" value_key="opt"
        default="grey.png" active="blue.png" checkmark="tick.png"/>)");
    ASSERT_NE(box, nullptr);
    // Unchecked and not hovered: the grey default picture everywhere and no mark.
    std::vector<DWORD> unchecked = Draw(box);
    EXPECT_EQ(At(unchecked, 120, 120), kGreyPixel);
    EXPECT_EQ(At(unchecked, 103, 103), kGreyPixel);

    // Enter, press and release toggle the box to checked and leave the pointer over it.
    box->HandleEvent(gui::Event(gui::Event::MouseEnter));
    box->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(120, 120)));
    box->HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(120, 120)));
    ASSERT_TRUE(box->IsChecked());
    std::vector<DWORD> checked = Draw(box);
    // The mark's red middle covers 120,120; at 103,103 its clear border shows the active picture.
    EXPECT_EQ(At(checked, 120, 120), kRedPixel);
    EXPECT_EQ(At(checked, 103, 103), kBluePixel) << "hovered: the active picture under the mark";

    // Pressed without a pressed picture: only the mark.
    box->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(120, 120)));
    // Pressed with no pressed picture, there is no state picture under the mark, so its border
    // shows the black clear colour.
    std::vector<DWORD> pressed = Draw(box);
    EXPECT_EQ(At(pressed, 120, 120), kRedPixel);
    EXPECT_EQ(At(pressed, 103, 103), kBlackPixel);
}

TEST_F(WidgetDrawTest, AFadingButtonLaysTheNewLookOverTheOld)
{
    gui_test::GameTime time;
    // switch2="300" makes a change of state fade the new picture in over 300 on the game clock.
    auto* button = Make<gui::Button>(R"(<button id="b" x="100" y="100" w="40" h="40" default="red.png"
        active="blue.png" switch2="300"/>)");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(At(Draw(button), 120, 120), kRedPixel);
    button->HandleEvent(gui::Event(gui::Event::MouseEnter));
    EXPECT_EQ(At(Draw(button), 120, 120), kRedPixel) << "alpha 0 in the frame of the change";
    time.Advance(150);
    // Halfway, at 150 of 300, the red and blue channels are each near 128, within 3.
    const DWORD mixed = At(Draw(button), 120, 120);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(int(mixed & 0xFF), 128, 3);
    time.Advance(150);
    // At 300 the blue active picture shows fully and the previous state becomes 1.
    EXPECT_EQ(At(Draw(button), 120, 120), kBluePixel);
    EXPECT_EQ(button->GetPreviousState(), 1);

    button->enabled = false;  // no disabled picture: drawn as when enabled
    EXPECT_EQ(At(Draw(button), 120, 120), kBluePixel);
}

TEST_F(WidgetDrawTest, ALinkDrawsTheTextOfItsPointerState)
{
    // Text colour depends on state: green normally, red when hovered, blue when pressed.
    auto* link = Make<gui::Link>(R"(<link id="l" x="100" y="100" font="block.xml" color="00ff00"
        color_active="ff0000" color_pressed="0000ff" text="AA"/>)");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(At(Draw(link), 104, 106), kGreenPixel);
    link->HandleEvent(gui::Event(gui::Event::MouseEnter));
    EXPECT_EQ(At(Draw(link), 104, 106), kRedPixel);
    link->HandleEvent(gui::Event(gui::Event::MouseDown, 0, math::Vector2(104, 106)));
    EXPECT_EQ(At(Draw(link), 104, 106), kBluePixel);
    // 109,106 falls between the two glyphs, so nothing is drawn there.
    EXPECT_EQ(At(Draw(link), 109, 106), kBlackPixel) << "between the glyphs";
}

TEST_F(WidgetDrawTest, TheSelectedRowSitsOnTheBarAndTheHoveredOneIsHighlighted)
{
    // Rows are 20 high from y 100: row 0 is 100..120 and row 1 is 120..140, and the height of 40
    // clips row 2.
    auto* list = Make<gui::ListBox>(R"(<listbox id="l" x="100" y="100" w="100" h="40" size="20" font="block.xml"
        color="00ff00" sel_color="ff0000" mark_color="0000ff"/>)");
    ASSERT_NE(list, nullptr);
    for (const char* text : {"AA", "BB", "CC"})
        list->AddItem(text);
    list->SelectByText("BB");
    // Hovers row 0 at y 110.
    list->HandleEvent(gui::Event(gui::Event::MouseMove, math::Vector2(110, 110), math::Vector2(110, 110)));
    std::vector<DWORD> pixels = Draw(list);
    // The text of both the hovered and the selected row uses sel_color red. Only the selected row
    // gets the mark_color blue bar, so 150,106 stays black.
    EXPECT_EQ(At(pixels, 104, 106), kRedPixel) << "hovered row 0";
    EXPECT_EQ(At(pixels, 104, 126), kRedPixel) << "selected row 1";
    EXPECT_EQ(At(pixels, 150, 126), kBluePixel) << "the bar";
    EXPECT_EQ(At(pixels, 150, 106), kBlackPixel);
    EXPECT_EQ(At(pixels, 104, 145), kBlackPixel) << "row 2 lies below the clip";
}

} // namespace
} // namespace widget_test
