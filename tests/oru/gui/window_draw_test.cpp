// The drawing bracket read back from the real renderer: clipping to the
// window, the state's alpha, the level-of-detail range and the children's
// frame.
#include <gtest/gtest.h>

#include "oru/gui/container.h"
#include "oru/gui/window.h"
#include "oru/render/tile.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/oru/render/render_fixture.h"

namespace {

// Draws real windows into the render fixture's frame and reads the pixels back to check what the
// drawing bracket does. Painter puts a white tile between BeginDraw and EndDraw and draws its
// children in between. WindowDraw opens and clears one frame before each test and keeps it open,
// so every Draw and ReadBack in a test land in that same frame. The cleared background reads back
// as kGuiBlack and a full white tile as kGuiWhite, both as packed pixels with alpha in the top
// byte.
constexpr DWORD kGuiBlack = 0xFF000000, kGuiWhite = 0xFFFFFFFF;

// Paints a rectangle (in its parent's frame) in white inside the bracket.
class Painter : public gui::Window
{
public:
    Painter(const std::string& id_, const math::Rect& rect_, const math::Rect& paint_)
        : gui::Window(id_, rect_), paint(paint_)
    {
    }
    void Draw() override
    {
        // When BeginDraw refuses, the method returns before EndDraw as well, so a refused bracket
        // must leave nothing behind to undo; the detail-range test draws a full-width strip
        // afterwards to check this.
        if (!BeginDraw())
            return;
        // An empty texture pointer with an opaque white colour gives a plain white tile, so any
        // fade seen in the read-back comes only from the bracket's state alpha.
        core::Singleton<render::Render>::Instance()->GetImplementation()->DrawTile(
            paint, render::Tile(core::ptr<render::ITexture>(), math::Color(1, 1, 1, 1)));
        children.DrawChildren();  // painters stand at 0, 0: no translation
        EndDraw();
    }
    math::Rect paint;
};

class WindowDraw : public render_test::RenderTest
{
protected:
    // The frame is opened here and ended only in TearDown, so pixels drawn by a test stay readable
    // until it ends; the blend mode set here applies to the faded tiles of the alpha test.
    void SetUp() override
    {
        RenderTest::SetUp();
        renderer->BeginFrame();
        renderer->Clear();
        renderer->SetBlendMode(1);
    }
    void TearDown() override
    {
        // The render singleton outlives the test, so a level of detail set by a test is put back
        // to 10 before the frame ends.
        core::Singleton<render::Render>::Instance()->SetLod(10);
        renderer->EndFrame();
        RenderTest::TearDown();
    }
};

TEST_F(WindowDraw, AContainerClipsItsChildrenAndTranslatesThemToItsCorner)
{
    gui::Container panel("panel", math::Rect(100, 100, 200, 200));
    // Paints from far up and left of the panel to its middle, in the
    // panel's frame.
    panel.AddChild(core::ptr<gui::Window>(new Painter("big", math::Rect(), math::Rect(-500, -500, 50, 50))));
    // Worked through: the painter's (-500,-500,50,50) moved to the panel's corner becomes
    // (-400,-400,150,150) on screen, and clipping to (100,100,200,200) leaves white only from 100
    // to 150. So (125,125) is white, (175,175) lies past the paint, and (50,125) and (125,50) lie
    // outside the clip.
    panel.Draw();
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 125, 125), kGuiWhite);
    EXPECT_EQ(At(pixels, 175, 175), kGuiBlack);
    EXPECT_EQ(At(pixels, 50, 125), kGuiBlack);
    EXPECT_EQ(At(pixels, 125, 50), kGuiBlack);

    // Once the clip is popped, drawing reaches the whole screen again.
    renderer->DrawTile(math::Rect(300, 300, 310, 310), render::Tile(core::ptr<render::ITexture>(), math::Color(0, 1, 0, 1)));
    // The green tile is drawn straight through the renderer, outside any window, so it lands only
    // if the panel's clip was removed.
    EXPECT_EQ(At(ReadBack(), 305, 305), 0xFF00FF00u);
}

TEST_F(WindowDraw, AStateAlphaFadesTheWindowAndItsChildren)
{
    struct Case {
        float alpha;
        int grey;
    };
    // The grey level expected is 255 times alpha over the black clear: 0.5 gives 127.5, read as
    // about 128, and 0.25 gives 63.75, about 64; a tolerance of 2 absorbs the rounding.
    const Case cases[] = {{1.0f, 255}, {0.5f, 128}, {0.25f, 64}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case gets its own 20-pixel column: the outer tile covers rows 0 to 10 and the child
        // covers rows 20 to 30, so reading both rows shows whether the child is faded too.
        const float x = float(i) * 20;
        Painter outer("outer", math::Rect(), math::Rect(x, 0, x + 10, 10));
        outer.current_state.alpha = cases[i].alpha;
        outer.AddChild(core::ptr<gui::Window>(new Painter("inner", math::Rect(), math::Rect(x, 20, x + 10, 30))));
        outer.Draw();
    }
    const auto pixels = ReadBack();
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int y : {5, 25}) {
            // Bits 16 to 23 of the packed pixel are the red channel.
            const int red = int(At(pixels, int(i) * 20 + 5, y) >> 16 & 0xFF);
            EXPECT_NEAR(red, cases[i].grey, 2) << "alpha " << cases[i].alpha << " y " << y;
        }
}

TEST_F(WindowDraw, OutsideItsDetailRangeAWindowAndItsSubtreeDrawNothing)
{
    struct Case {
        int level;
        bool drawn;
    };
    // With lod 3 and max_lod 5 the cases pin the range as inclusive at both ends: levels 3 and 5
    // draw, while 2, 6 and 10 draw nothing.
    const Case cases[] = {{2, false}, {3, true}, {5, true}, {6, false}, {10, false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        core::Singleton<render::Render>::Instance()->SetLod(cases[i].level);
        const float x = float(i) * 20;
        Painter window("w", math::Rect(), math::Rect(x, 0, x + 10, 10));
        window.lod = 3;
        window.max_lod = 5;
        window.clip = true;  // a skipped window must not leave its clip pushed
        window.AddChild(core::ptr<gui::Window>(new Painter("child", math::Rect(), math::Rect(x, 20, x + 10, 30))));
        window.Draw();
    }
    core::Singleton<render::Render>::Instance()->SetLod(10);
    // This white strip across every column at rows 50 to 60 is drawn after all the windows. It is
    // found white only if no skipped window left its clip in place.
    renderer->DrawTile(math::Rect(0, 50, 200, 60), render::Tile(core::ptr<render::ITexture>(), math::Color(1, 1, 1, 1)));
    const auto pixels = ReadBack();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DWORD expected = cases[i].drawn ? kGuiWhite : kGuiBlack;
        EXPECT_EQ(At(pixels, int(i) * 20 + 5, 5), expected) << "level " << cases[i].level;
        EXPECT_EQ(At(pixels, int(i) * 20 + 5, 25), expected) << "level " << cases[i].level;
    }
    EXPECT_EQ(At(pixels, 150, 55), kGuiWhite);
}

TEST_F(WindowDraw, TheCreationAnimationStartsAtTheFirstDrawAndRestartsFromAnAncestor)
{
    // The test clock: Now is read back and Advance moves it by the given milliseconds, so the
    // animation's start time can be compared exactly.
    gui_test::GameTime time;
    gui_test::Xml xml(R"(<w x="0" y="0" w="10" h="10">
        <on_create_animation><key tm="0"/><key tm="1000"/></on_create_animation>
      </w>)");
    gui::Window parent("parent", math::Rect());
    core::ptr<gui::Window> child(new gui::Window(xml.Root()));
    parent.AddChild(child);
    ASSERT_TRUE(child->create_animation);
    EXPECT_FALSE(child->create_animation_started);

    parent.Draw();
    EXPECT_TRUE(child->create_animation_started);
    // The child's start is stamped when the parent's Draw first reaches it, not when it is built
    // or added.
    EXPECT_EQ(child->create_animation_start, time.Now());
    time.Advance(300);
    parent.Draw();
    // A later draw 300 ms on keeps the first stamp, so the animation is not restarted on each
    // frame.
    EXPECT_EQ(child->create_animation_start, time.Now() - 300);

    // Restarting from the parent clears the flag on the child as well, and the next draw stamps
    // the current time again.
    parent.RestartCreateAnimation();
    EXPECT_FALSE(child->create_animation_started);
    parent.Draw();
    EXPECT_EQ(child->create_animation_start, time.Now());
}

} // namespace
