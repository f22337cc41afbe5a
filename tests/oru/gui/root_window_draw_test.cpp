// A small screen loaded from XML, drawn by the Direct3D renderer and clicked
// through the platform's message queue: the click's handler changes the
// bound text, and the back buffer shows the new text.
#include "oru/gui/root_window.h"

#include "compat/win32/windows.h"
#include "oru/core/context.h"
#include "oru/input/keyboard_win32.h"
#include "oru/input/mouse_win32.h"
#include "oru/platform/application.h"
#include "tests/oru/gui/root_fixture.h"
#include "tests/oru/render/render_fixture.h"

namespace {

// The glyphs have no picture and draw as blocks in the text colour:
// A is 8 by 12, B 4 by 6.
const char* kBlockFont = R"(<font filename="none.png" size="64">
  <char id="65" x="0" y="0" width="8" height="12" xadvance="10"/>
  <char id="66" x="16" y="0" width="4" height="6" xadvance="10"/>
</font>)";

// The label at (100, 100) shows the context value "label" in red; "go" covers (300..399,
// 200..249), and its click runs "press", so (350, 225) is its centre: 300 + 100/2, 200 + 50/2.
const char* kClickScreen = R"(<gui>
  <text id="label" x="100" y="100" font="px.xml" value_key="label" color="ff0000"/>
  <clickable id="go" x="300" y="200" w="100" h="50" style="button.xml">
    <handlers><handler name="on_click" code="press"/></handlers>
  </clickable>
</gui>)";

// Pixels as read back: red is the label's ff0000 with full alpha, and black is what the test
// expects wherever nothing is drawn.
constexpr DWORD kRed = 0xFFFF0000, kBlack = 0xFF000000;

// Runs a function once per pass of the platform's main loop.
class ScreenApp : public platform::Application
{
public:
    std::function<void(int)> frame;
    int frames = 0;
    // The count goes up before the call, so the first pass passes 1.
    void Frame() override { frame(++frames); }
};

class RootDrawTest : public render_test::RenderTest
{
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        core::Singleton<script::Engine>::Instance()->SetImplementation(&engine);
        // The facades are destroyed first so the Win32 implementations replace whatever an earlier
        // test installed.
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        core::Singleton<input::Mouse>::Instance()->SetImplementation(new input::MouseWin32);
        core::Singleton<input::Keyboard>::Instance()->SetImplementation(new input::KeyboardWin32);
        gui::Container::Register();
        gui::Text::Register();
        gui::ClickableWindow::Register();
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        // Put under the font manager's path, so font="px.xml" in the screen finds it.
        folder.Put("data/fonts/px.xml", kBlockFont);
        folder.Put("button.xml", R"(<style><size x="100" y="50"/><tile color="336699"/></style>)");
        folder.Put("screen.xml", kClickScreen);
    }

    void TearDown() override
    {
        // Windows hold the renderer's buffers: they go before it.
        core::Singleton<gui::RootWindow>::Destroy();
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<input::Keyboard>::Destroy();
        core::Singleton<gui::StyleCache>::Destroy();
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<script::Engine>::Instance()->SetImplementation(nullptr);
        render_test::RenderTest::TearDown();
    }

    // The frame as the game runs it: input, the tree's update, the drawing.
    std::vector<DWORD> DrawFrame(gui::RootWindow* root)
    {
        // The mouse is updated before the tree so this pass's update sees the buttons the queue
        // delivered.
        core::Singleton<input::Mouse>::Instance()->Update();
        root->Update();
        renderer->BeginFrame();
        renderer->Clear();
        root->Draw();
        // Read back before EndFrame, while the drawn frame is still the back buffer.
        std::vector<DWORD> pixels = ReadBack();
        renderer->EndFrame();
        return pixels;
    }

    void Post(UINT message, int x, int y)
    {
        // lParam carries client coordinates, y in the high word and x in the low: (350, 225) gives
        // (225 << 16) | 350.
        PostMessageA(platform->GetWindowHandle(), message, 0, LPARAM((y << 16) | x));
    }

    test_support::ScratchFolder folder;
    gui_test::FakeScriptEngine engine;
};

TEST_F(RootDrawTest, AClickThroughTheMessageQueueRedrawsTheBoundText)
{
    core::Context* context = core::Singleton<core::Context>::Instance();
    // The click's only effect: the context value "label" becomes "B".
    engine.hooks["press"] = [context] { context->Set("label", Value(std::string("B"))); };
    gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
    root->LoadGui("screen.xml", true);
    context->Set("label", Value(std::string("A")));
    gui::Window* go = root->FindChild("go").get();
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->style);
    EXPECT_EQ(go->style->size, math::Vector2(100, 50));

    // The real cursor is moved to the same client point, converted to screen coordinates, so it
    // agrees with the posted messages.
    POINT cursor = {350, 225};
    ClientToScreen(platform->GetWindowHandle(), &cursor);
    SetCursorPos(cursor.x, cursor.y);

    std::vector<DWORD> before, after;
    // Posted messages arrive only when the main loop pumps them, so each step waits over as many
    // passes as it needs for its effect.
    enum Step { kDrawA, kPress, kRelease, kDrawB } step = kDrawA;
    ScreenApp app;
    app.frame = [&](int frame) {
        std::vector<DWORD> pixels = DrawFrame(root);
        auto* clickable = static_cast<gui::ClickableWindow*>(go);
        switch (step) {
        case kDrawA:
            before = pixels;
            Post(WM_LBUTTONDOWN, 350, 225);
            step = kPress;
            break;
        case kPress:
            // The release is posted only once the press has landed, so the down and the up reach
            // the root in separate passes.
            if (clickable->GetState() == gui::ClickableWindow::kPressed) {
                Post(WM_LBUTTONUP, 350, 225);
                step = kRelease;
            }
            break;
        case kRelease:
            if (context->Get("label").ToString() == "B")
                step = kDrawB;
            break;
        case kDrawB:
            // These pixels come from a pass after "B" was set, so they show the new text.
            after = pixels;
            app.StopRunning();
            break;
        }
        // A click that never arrives ends the loop after 100 passes; the assertion after Run
        // reports it.
        if (frame > 100)
            app.StopRunning();
    };
    platform->Run(&app);
    ASSERT_EQ(step, kDrawB) << "the click did not arrive";
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());

    // A: a red block over (100..107, 100..111); B: over (100..103, 100..105).
    for (int y = 96; y < 116; ++y) {
        // The scan keeps a four-pixel margin of black around the larger glyph, A: 8 wide from x =
        // 100 gives 100..107, and 12 high from y = 100 gives 100..111.
        for (int x = 96; x < 112; ++x) {
            const bool in_a = x >= 100 && x < 108 && y >= 100 && y < 112;
            const bool in_b = x >= 100 && x < 104 && y >= 100 && y < 106;
            ASSERT_EQ(At(before, x, y), in_a ? kRed : kBlack) << "before " << x << "," << y;
            ASSERT_EQ(At(after, x, y), in_b ? kRed : kBlack) << "after " << x << "," << y;
        }
    }
    // The clickable area itself draws nothing.
    EXPECT_EQ(At(after, 350, 225), kBlack);
    // Exactly one evaluation: the press and release made a single click.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"eval:press"}));
}

} // namespace
