// The frame's order, activation and deactivation through the real loop
// (focus and the idle time-out), and the two ways the loop ends.
#include "compat/bass/bass_probe.h"
#include "oru/gui/root_window.h"
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

class FrameTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder.Put("data/gui/splash/splash1.xml", R"(<gui><handlers>
            <handler name="on_update" code="update"/>
            <handler name="on_activate" code="activated"/>
            <handler name="on_deactivate" code="deactivated"/>
            </handlers><image x="100" y="50" w="200" h="100" color="204080"/></gui>)");
    }

    // Runs the loop; script(frame) runs inside each frame (1 for the first)
    // and may post what the next pass sees.
    void Run(std::function<void(int)> script, int maxFrames = 200)
    {
        frames = 0;
        engine.hooks["update"] = [this, script, maxFrames] {
            ++frames;
            script(frames);
            if (frames >= maxFrames)
                app.Exit();
        };
        // A screen that never runs its update handler ends the loop too, a
        // few frames later, and fails the test instead of hanging it.
        int drawn = 0;
        renderer.onEndFrame = [this, &drawn, maxFrames] {
            if (atFrameEnd)
                atFrameEnd(frames);
            if (++drawn > maxFrames + 10)
                app.Exit();
        };
        core::Singleton<platform::Platform>::Instance()->Run(&app);
        renderer.onEndFrame = nullptr;
    }

    void Post(UINT message, WPARAM wParam = 0)
    {
        PostMessageA(platform->GetWindowHandle(), message, wParam, 0);
    }

    int frames = 0;
    // Runs as each frame ends, after the frame has read the pointer: what it
    // sends arrives as from the display between two frames.
    std::function<void(int)> atFrameEnd;
};

TEST_F(FrameTest, ClockUpdateThenWindowsThenTheLayerThenTheCursorLast)
{
    Run([](int) {}, 2);
    // Per frame: the tree updates before the frame begins, the screen draws,
    // the cursor comes last at the pointer, and the frame ends.
    std::vector<std::string> frame;
    bool counting = false;
    for (const std::string& line : journal) {
        if (line == "eval:update")
            counting = true;
        if (counting)
            frame.push_back(line);
        if (counting && line == "end")
            break;
    }
    EXPECT_EQ(frame, (std::vector<std::string>{"eval:update", "begin", "tile 100,50 200x100", "tile 0,0 32x32",
                                               "end"}));
    // The second frame comes one frame period (10 ms) after the first.
    EXPECT_EQ(sleeps.front(), 10u);
}

TEST_F(FrameTest, LosingFocusSlowsPausesAndTellsTheScreenComingBackUndoesIt)
{
    std::vector<uint32_t> periods;
    std::vector<bool> paused;
    Run([&](int frame) {
        periods.push_back(app.GetFramePeriod());
        paused.push_back(bass_probe::Paused());
        if (frame == 1)
            Post(WM_ACTIVATEAPP, 0);
        if (frame == 3)
            Post(WM_ACTIVATEAPP, 1);
        if (frame == 5)
            app.Exit();
    });
    ASSERT_EQ(periods.size(), 5u);
    EXPECT_EQ(periods[0], 10u);
    EXPECT_EQ(periods[2], 66u);
    EXPECT_TRUE(paused[2]);
    EXPECT_EQ(periods[4], 10u);
    EXPECT_FALSE(paused[4]);
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line == "eval:activated" || line == "eval:deactivated")
            events.push_back(line);
    // The first showing of the window activated the program; the message
    // reaches the splash screen in the loop's first pass.
    EXPECT_EQ(events, (std::vector<std::string>{"eval:activated", "eval:deactivated", "eval:activated"}));
    EXPECT_LT(compat_win32_TestCursorCount(), 0);
}

TEST_F(FrameTest, IdleDeactivationIsUndoneByTheFirstInput)
{
    std::vector<uint32_t> periods;
    std::vector<bool> paused;
    Run([&](int frame) {
        periods.push_back(app.GetFramePeriod());
        paused.push_back(bass_probe::Paused());
        if (frame == 1)
            now += 50000;  // no input for 50 s
        if (frame == 3)
            Post(WM_KEYDOWN, 'A');
        if (frame == 5)
            app.Exit();
    });
    ASSERT_EQ(periods.size(), 5u);
    EXPECT_EQ(periods[2], 66u);
    EXPECT_TRUE(paused[2]);
    EXPECT_EQ(periods[4], 10u);
    EXPECT_FALSE(paused[4]);
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line == "eval:activated" || line == "eval:deactivated")
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"eval:activated", "eval:deactivated", "eval:activated"}));
}

TEST_F(FrameTest, ExitFinishesTheFrameItRanIn)
{
    Run([&](int frame) {
        if (frame == 2)
            RunCommand("exit");
    });
    EXPECT_EQ(frames, 2);
    // The frame that ran "exit" was still drawn and presented.
    EXPECT_EQ(journal.back(), "end");
}

TEST_F(FrameTest, ClosingTheWindowRunsOneMoreFrame)
{
    Run([&](int frame) {
        if (frame == 2)
            Post(WM_CLOSE);
    });
    EXPECT_EQ(frames, 3);
}

TEST_F(FrameTest, ADisplaySwitchKeepsTheVirtualScreenAndTheHiddenCursor)
{
    int count = 0;
    Run([&](int frame) {
        if (frame == 1)
            platform->SetFullscreen(true);
        if (frame == 2) {
            count = compat_win32_TestCursorCount();
            platform->SetFullscreen(false);
        }
        if (frame == 3)
            app.Exit();
    });
    EXPECT_EQ(renderer.fullscreenCalls, (std::vector<bool>{true, false}));
    // Hidden again after the switch (outside the window the mouse service
    // shows it again, which is its own rule).
    EXPECT_LT(count, 0);
    // Start-up and each switch set the 800 by 600 virtual screen.
    EXPECT_EQ(Only("virtual"), (std::vector<std::string>(3, "virtual 800x600")));
    EXPECT_EQ(Only("end").size(), 3u);
}

TEST_F(FrameTest, AClickThatArrivesWithItsMoveActsAtTheNewPlace)
{
    folder.Put("data/gui/splash/splash1.xml", R"(<gui><handlers>
        <handler name="on_update" code="update"/></handlers>
        <clickable x="100" y="100" w="100" h="100">
            <handlers><handler name="on_click" code="left"/></handlers></clickable>
        <clickable x="500" y="100" w="100" h="100">
            <handlers><handler name="on_click" code="right"/></handlers></clickable>
        </gui>)");
    // The pointer is read over one control, then a touch (a move, a press and
    // a release in one go) lands on the other, and back.
    atFrameEnd = [this](int frame) {
        if (frame == 1)
            Pointer(SDL_MOUSEMOTION, 150, 150);
        if (frame == 5 || frame == 15) {
            const int x = frame == 5 ? 550 : 150;
            Pointer(SDL_MOUSEMOTION, x, 150);
            Pointer(SDL_MOUSEBUTTONDOWN, x, 150);
            Pointer(SDL_MOUSEBUTTONUP, x, 150);
        }
    };
    Run([&](int frame) {
        if (frame == 25)
            app.Exit();
    });
    atFrameEnd = nullptr;
    std::vector<std::string> clicks;
    for (const std::string& line : journal)
        if (line == "eval:left" || line == "eval:right")
            clicks.push_back(line);
    EXPECT_EQ(clicks, (std::vector<std::string>{"eval:right", "eval:left"}));
}

} // namespace
} // namespace app_test
