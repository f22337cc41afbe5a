// The root window's frame: polled buttons and keys as events, Enter and
// Space as clicks, Esc, the keyboard navigation over tab stops, the focus
// list, the mouse capture, the tooltip overlay's placement, and updates
// that loads interrupt or that run inside another.
#include "oru/gui/root_window.h"

#include "tests/oru/gui/root_fixture.h"

namespace root_test {
namespace {

using Strings = std::vector<std::string>;

class RootInputTest : public RootTest
{
protected:
    void Load(const std::string& body)
    {
        folder.Put("screen.xml", "<gui><handlers><handler name=\"on_esc\" code=\"esc\"/></handlers>" + body +
                                     "</gui>");
        root->LoadGui("screen.xml", true);
        Frame();
        Timeline().clear();
    }
};

// A panel at (100, 50) holding a button at (10, 10).
const char* kPanel = R"(<container id="panel" x="100" y="50" w="200" h="100">
    <probe id="b" x="10" y="10" w="50" h="20"><handlers><handler name="on_click" code="click"/></handlers></probe>
  </container>)";

TEST_F(RootInputTest, ButtonEdgesBecomeOnePressAndOneRelease)
{
    Load(kPanel);
    MoveTo(115, 65);
    Frame();
    EXPECT_EQ(Timeline(), (Strings{"b:enter", "b:OnStateChange0", "b:move(15,15)"}));
    Timeline().clear();

    mouse->buttons[0] = true;
    Frame();
    Frame();  // held: no second press
    mouse->buttons[0] = false;
    mouse->buttons[1] = true;
    Frame();
    mouse->buttons[1] = false;
    Frame();
    EXPECT_EQ(Lines(), (Strings{"b:down(15,15)0", "b:OnStateChange1", "b:OnMouseDown(5,5)0",
                                "b:up(15,15)0", "b:OnMouseUp(5,5)", "b:OnStateChange2", "b:OnClick(5,5)",
                                "eval:click", "b:down(15,15)1", "b:OnMouseDown(5,5)1", "b:up(15,15)1"}));
}

TEST_F(RootInputTest, EnterAndSpaceClickUnderThePointerAndAreKeysToo)
{
    Load(kPanel);
    MoveTo(115, 65);
    Frame();
    for (int key : {13, 32}) {
        SCOPED_TRACE(key);
        Timeline().clear();
        log.Clear();
        const std::string code = std::to_string(key);
        Tap(key);
        EXPECT_EQ(Lines({":On"}), (Strings{"b:down(15,15)0", "b:keydown" + code, "b:up(15,15)0", "eval:click",
                                           "b:keyup" + code}));
        EXPECT_TRUE(log.Contains("KEYDOWN " + code));
    }
}

TEST_F(RootInputTest, AFocusWindowTakesTheKeysAndEnterDoesNotClick)
{
    Load(kPanel);
    core::ptr<Probe> edit(new Probe("edit", math::Rect(0, 0, 10, 10)));
    root->SetFocus(edit.get());
    MoveTo(115, 65);
    Frame();
    Timeline().clear();
    keyboard->typed = "ab";
    Tap(13);
    EXPECT_EQ(Lines(), (Strings{"edit:chara", "edit:charb", "edit:keydown13", "edit:keyup13"}));
    EXPECT_TRUE(log.Contains("KEYDOWN 13"));

    // A second SetFocus replaces the first.
    core::ptr<Probe> other(new Probe("other", math::Rect(0, 0, 10, 10)));
    root->SetFocus(other.get());
    EXPECT_FALSE(root->HasFocus(edit.get()));
    EXPECT_TRUE(root->HasFocus(other.get()));
}

TEST_F(RootInputTest, EscRunsOnEscWhenReleasedBeforeItsKeyUp)
{
    Load(kPanel);
    MoveTo(115, 65);
    Frame();
    Timeline().clear();
    keyboard->keys[27] = true;
    Frame();
    Frame();
    EXPECT_EQ(Lines(), (Strings{"b:keydown27"}));
    keyboard->keys[27] = false;
    Frame();
    EXPECT_EQ(Lines(), (Strings{"b:keydown27", "eval:esc", "b:keyup27"}));
}

TEST_F(RootInputTest, TabAndTheArrowsWalkTheTabStopsAndWrap)
{
    Load(R"(<probe id="t3" tabstop="3" x="300" y="0" w="10" h="10"/>
            <container x="100" y="100" w="200" h="200"><probe id="t1" tabstop="1" x="0" y="0" w="21" h="11"/></container>
            <probe id="t2" tabstop="2" x="200" y="0" w="10" h="10"/>)");
    const struct {
        int key;
        int x, y, tabstop;
    } steps[] = {
        {9, 110, 105, 1},  // centre of (100, 100, 121, 111), truncated
        {9, 205, 5, 2},    {40, 305, 5, 3}, {9, 110, 105, 1},  // wraps to the lowest
        {38, 305, 5, 3},   // wraps to the highest below 999999
        {38, 205, 5, 2},
    };
    for (const auto& step : steps) {
        Tap(step.key);
        EXPECT_EQ(mouse->x, step.x) << step.key;
        EXPECT_EQ(mouse->y, step.y) << step.key;
        EXPECT_EQ(root->GetCurrentTabstop(), step.tabstop) << step.key;
    }
}

TEST_F(RootInputTest, TabWithoutTabStopsOnlySendsItsKeys)
{
    Load(kPanel);
    MoveTo(115, 65);
    Frame();
    Timeline().clear();
    Tap(9);
    EXPECT_EQ(mouse->x, 115);
    EXPECT_EQ(root->GetCurrentTabstop(), -1);
    EXPECT_EQ(Lines({":On"}), (Strings{"b:keydown9", "b:keyup9"}));
}

TEST_F(RootInputTest, EnterPressedAsTabIsReleasedClicksWhereTheFrameStarted)
{
    Load(R"(<probe id="a" x="0" y="0" w="50" h="50"/><probe id="far" tabstop="1" x="400" y="400" w="10" h="10"/>)");
    MoveTo(10, 10);
    keyboard->keys[9] = true;
    Frame();
    Timeline().clear();
    keyboard->keys[9] = false;
    keyboard->keys[13] = true;
    Frame();
    EXPECT_EQ(mouse->x, 405);
    EXPECT_EQ(Lines({":On", ":key"}), (Strings{"a:down(10,10)0"}));
}

TEST_F(RootInputTest, ADestroyedFocusWindowGetsNothingAndTheRootTakesOver)
{
    Load(kPanel);
    MoveTo(115, 65);
    Frame();
    core::ptr<Probe> edit(new Probe("edit", math::Rect(0, 0, 10, 10)));
    root->SetFocus(edit.get());
    edit.reset();
    Timeline().clear();
    keyboard->typed = "xy";
    Frame();
    // The first character meets the emptied entry; the list is then empty.
    EXPECT_EQ(Lines(), (Strings{"b:chary"}));
}

TEST_F(RootInputTest, AFocusWindowWhoseKeyReplacesTheScreenLivesToTheEndOfItsCall)
{
    folder.Put("next.xml", "<gui><container id=\"next\"/></gui>");
    Load(R"(<probe id="edit" x="700" y="500" w="10" h="10"/>)");  // away from the pointer: not hovered
    Probe* edit = nullptr;
    {
        const core::ptr<gui::Window> found = root->FindChild("edit");
        ASSERT_TRUE(found);
        edit = dynamic_cast<Probe*>(found.get());
    }
    const void* address = dynamic_cast<const void*>(edit);
    bool aliveAfterLoad = false;
    edit->on_event = [&](const gui::Event& e) {
        if (e.type != gui::Event::KeyDown)
            return;
        root->LoadGui("next.xml", true);  // the screen, and its only handle on the window, go
        aliveAfterLoad = core::PtrRegistry::Contains(address);
    };
    root->SetFocus(edit);
    Tap('A');
    EXPECT_TRUE(aliveAfterLoad);
    EXPECT_FALSE(core::PtrRegistry::Contains(address));  // and then it goes
    EXPECT_TRUE(root->FindChild("next"));
}

TEST_F(RootInputTest, WindowsFocusedDuringAPassWaitForTheNextEvent)
{
    Load("");
    core::ptr<Probe> first(new Probe("first", math::Rect(0, 0, 10, 10)));
    core::ptr<Probe> second(new Probe("second", math::Rect(0, 0, 10, 10)));
    first->on_event = [&](const gui::Event& e) {
        if (e.type == gui::Event::KeyDown)
            root->SetFocus(second.get());
    };
    root->SetFocus(first.get());
    Tap('A');
    EXPECT_EQ(Lines(), (Strings{"first:keydown65", "second:keyup65"}));
}

TEST_F(RootInputTest, AWindowOutlivingTheRootDoesNotBringItBack)
{
    core::ptr<Probe> edit(new Probe("edit", math::Rect(0, 0, 10, 10)));
    root->SetFocus(edit.get());
    core::Singleton<gui::RootWindow>::Destroy();
    edit.reset();
    EXPECT_FALSE(core::Singleton<gui::RootWindow>::Exists());
}

TEST_F(RootInputTest, TheCaptureTakesEveryPointerEventFromItsRectangle)
{
    Load(R"(<probe id="other" x="0" y="0" w="50" h="40"/>
            <container id="panel" x="100" y="50" w="200" h="100">
              <probe id="knob" capture="yes" x="10" y="10" w="20" h="20"/>
            </container>)");
    MoveTo(115, 65);
    Frame();
    mouse->buttons[0] = true;
    mouse->buttons[1] = true;
    Timeline().clear();
    Frame();
    EXPECT_EQ(root->GetCapture().get(), Find("panel/knob"));
    // The right button's press of the same frame already goes to the capture,
    // measured from the panel's screen rectangle.
    EXPECT_EQ(Lines({":On"}), (Strings{"knob:down(15,15)0", "knob:down(15,15)1"}));

    Timeline().clear();
    MoveTo(5, 5);
    Frame();
    // Moves are measured from the capture window's own screen rectangle; no
    // hover changes, nothing reaches "other".
    EXPECT_EQ(Timeline(), (Strings{"knob:move(-105,-55)"}));
    EXPECT_FALSE(root->GetOverlay());

    root->ReleaseCapture();
    Timeline().clear();
    Frame();
    EXPECT_EQ(Timeline(), (Strings{"knob:leave", "knob:OnStateChange2", "other:enter", "other:OnStateChange0",
                                   "other:move(5,5)"}));
}

TEST_F(RootInputTest, TooltipsShowAtThePointerInsideTheScreen)
{
    core::ptr<gui::Window> tip(new gui::Container("tip", math::Rect(0, 0, 100, 30)));
    const struct {
        float x, y;
        const char* want;
    } cases[] = {
        {10, 20, "10,20,110,50"},
        {700, 100, "700,100,800,130"},  // touching the right edge is inside
        {750, 100, "650,70,750,100"},   // up and to the left of the pointer
        {750, 10, "650,10,750,40"},     // and back down when that leaves the top
    };
    for (const auto& c : cases) {
        root->SetOverlay(tip, math::Vector2(c.x, c.y));
        EXPECT_EQ(RectText(tip->GetRect()), c.want) << c.x << "," << c.y;
        EXPECT_EQ(root->GetOverlay(), tip);
    }
    // The creation animation restarts only when the tooltip shows anew.
    tip->create_animation_started = true;
    root->SetOverlay(tip, math::Vector2(0, 0));
    EXPECT_TRUE(tip->create_animation_started);
    core::ptr<gui::Window> other(new gui::Container("other", math::Rect(0, 0, 10, 10)));
    root->SetOverlay(other, math::Vector2(0, 0));
    root->SetOverlay(tip, math::Vector2(0, 0));
    EXPECT_FALSE(tip->create_animation_started);

    root->SetOverlay(core::ptr<gui::Window>(), math::Vector2(0, 0));
    EXPECT_FALSE(root->GetOverlay());
}

// A tooltip anchored to its window stands by that window wherever the
// pointer is on it, also when containers pass it on, and stays on the screen.
TEST_F(RootInputTest, AnchoredTooltipsStandByTheirWindowOnTheScreen)
{
    Load(R"(<container id="row" x="50" y="106" w="700" h="50">
          <probe id="buy" x="416" y="8" w="120" h="34">
            <disabled_tooltip anchor="window" x="0" y="35" w="145" h="18"/>
          </probe>
          <probe id="edge" x="640" y="0" w="60" h="20">
            <tooltip anchor="window" x="50" y="-30" w="145" h="18"/>
          </probe>
        </container>
        <container id="low" x="0" y="560" w="800" h="40">
          <probe id="corner" x="700" y="10" w="100" h="30"><tooltip anchor="window" x="0" y="30" w="80" h="18"/></probe>
        </container>)");
    Find("row/buy")->enabled = false;
    const struct {
        int x, y;
        const char* window;
        const char* want;
    } cases[] = {
        {466, 114, "row/buy/disabled_tooltip", "466,149,611,167"},  // below the button, wherever the pointer is
        {586, 148, "row/buy/disabled_tooltip", "466,149,611,167"},
        {530, 130, "row/buy/disabled_tooltip", "466,149,611,167"},
        {700, 110, "row/edge/tooltip", "655,76,800,94"},           // pushed back in at the right
        {750, 590, "low/corner/tooltip", "700,582,780,600"},       // and at the bottom
    };
    for (const auto& c : cases) {
        MoveTo(c.x, c.y);
        Frame();
        ASSERT_EQ(root->GetOverlay().get(), root->FindChild(c.window).get()) << c.x << "," << c.y;
        EXPECT_EQ(RectText(root->GetOverlay()->GetRect()), c.want) << c.x << "," << c.y;
    }
    // The tooltip's own place in its element is kept for the next showing.
    EXPECT_EQ(root->FindChild("row/buy/disabled_tooltip")->anchor_offset.y, 35.0f);
}

TEST_F(RootInputTest, AnUpdatePassStopsAfterAReplacingLoadThatFailed)
{
    Load(R"(<probe id="first"><handlers><handler name="on_update" code="update first"/></handlers></probe>
            <probe id="last"><handlers><handler name="on_update" code="update last"/></handlers></probe>)");
    engine.hooks["update last"] = [&] { root->LoadGui("missing.xml", true); };
    Frame();
    // "last" is updated first (it lies on top); the cleared tree is not walked on.
    EXPECT_EQ(Lines(), (Strings{"eval:update last"}));
    EXPECT_TRUE(root->children.IsEmpty());
    EXPECT_FALSE(root->IsLoading());
}

TEST_F(RootInputTest, AnUpdateInsideAHandlerDoesNotPollAgain)
{
    Load(kPanel);
    int nested = 0;
    engine.hooks["click"] = [&] {
        ++nested;
        root->Update();
    };
    MoveTo(115, 65);
    Frame();
    Timeline().clear();
    log.Clear();
    keyboard->typed = "z";
    Tap(13);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Lines({":On"}), (Strings{"b:charz", "b:down(15,15)0", "b:keydown13", "b:up(15,15)0", "eval:click",
                                       "b:keyup13"}));
    int keydowns = 0;
    for (const std::string& line : log.Lines())
        keydowns += line == "KEYDOWN 13";
    EXPECT_EQ(keydowns, 1);
}

} // namespace
} // namespace root_test
