// The root window's screens: replacing and additive loads, the two screen
// stacks with their shared handler stack, Clear, and loads that fail.
#include "oru/gui/root_window.h"

#include "oru/core/damaged_files.h"

#include "tests/oru/gui/root_fixture.h"

namespace root_test {
namespace {

using Strings = std::vector<std::string>;

const char* kScreenA = R"(<gui>
  <handlers>
    <handler name="on_load" code="load a"/>
    <handler name="on_esc" code="esc a"/>
    <handler name="on_pop" code="pop a"/>
  </handlers>
  <probe id="p" x="0" y="0" w="10" h="10"/>
</gui>)";

const char* kScreenB = R"(<gui>
  <handlers><handler name="on_load" code="load b"/></handlers>
  <probe id="q" x="20" y="0" w="10" h="10"/>
</gui>)";

class RootScreenTest : public RootTest
{
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        folder.Put("a.xml", kScreenA);
        folder.Put("b.xml", kScreenB);
    }

    // Ids of the root's children, front (drawn on top) first.
    Strings Children()
    {
        Strings ids;
        for (const core::ptr<gui::Window>& child : root->children.GetWindows())
            ids.push_back(child->id);
        return ids;
    }

    // Which root handlers answer, by running them.
    Strings Answers(const Strings& events)
    {
        Timeline().clear();
        for (const std::string& event : events)
            root->CallHandler(event);
        return Timeline();
    }
};

TEST_F(RootScreenTest, AdditiveLoadsStackFilesAndTakeTheLastFilesHandlers)
{
    root->LoadGui("a.xml", true);
    EXPECT_TRUE(root->IsLoading());
    root->LoadGui("a.xml", false);
    EXPECT_EQ(Children(), (Strings{"p_1", "p"}));
    root->LoadGui("b.xml", false);
    EXPECT_EQ(Children(), (Strings{"q", "p_1", "p"}));
    EXPECT_EQ(root->GetLoadedFiles(), (Strings{"a.xml", "a.xml", "b.xml"}));
    EXPECT_EQ(Lines(), (Strings{"eval:load a", "eval:load a", "eval:load b"}));
    // Only b's handlers answer now.
    EXPECT_EQ(Answers({"on_esc", "on_load"}), (Strings{"eval:load b"}));
    // Every screen rectangle was brought up to date.
    EXPECT_EQ(RectText(Find("q")->GetScreenRect()), "20,0,30,10");
    Frame();
    EXPECT_FALSE(root->IsLoading());
}

TEST_F(RootScreenTest, ReplacingLoadStartsANewScreen)
{
    root->LoadGui("a.xml", true);
    root->LoadGui("a.xml", false);
    gui::Window* kept = Find("p");
    root->SetFocus(kept);
    const int resets = engine.resets;
    root->LoadGui("b.xml", true);
    EXPECT_EQ(Children(), (Strings{"q"}));
    EXPECT_EQ(root->GetLoadedFiles(), (Strings{"b.xml"}));
    EXPECT_FALSE(root->HasFocus(kept));
    EXPECT_EQ(engine.resets, resets + 1);
    EXPECT_TRUE(log.Contains("DELETE Window #p"));
}

TEST_F(RootScreenTest, GuiRectangleReplacesTheRootsOnlyWhenItHasWidth)
{
    const struct {
        const char* attributes;
        math::Rect want;
    } cases[] = {
        {R"(x="10" y="20" w="300" h="200")", math::Rect(10, 20, 310, 220)},
        {"", math::Rect(10, 20, 310, 220)},                                // kept from the file before
        {R"(left="50" right="50" h="100")", math::Rect(10, 20, 310, 220)},  // no width
        {R"(w="800" h="600")", math::Rect(0, 0, 800, 600)},
    };
    EXPECT_EQ(RectText(root->GetRect()), "0,0,800,600");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string name = std::string("r") + std::to_string(&c - cases) + ".xml";
        folder.Put(name, std::string("<gui ") + c.attributes + "/>");
        root->LoadGui(name, true);
        EXPECT_EQ(RectText(root->GetRect()), RectText(c.want));
    }
}

TEST_F(RootScreenTest, FailedLoadsAreListedButTouchNothingElse)
{
    folder.Put("bad.xml", "<gui><probe id=\"x\"></gui>");
    folder.Put("other.xml", "<screen><probe id=\"x\"/></screen>");
    root->LoadGui("a.xml", true);
    const struct {
        const char* file;
        bool logged;
    } cases[] = {{"missing.xml", false}, {"bad.xml", true}, {"other.xml", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Frame();
        log.Clear();
        Timeline().clear();
        root->LoadGui(c.file, false);
        EXPECT_FALSE(root->IsLoading());
        EXPECT_EQ(Children(), (Strings{"p"}));
        EXPECT_TRUE(Timeline().empty());  // no "on_load"
        EXPECT_EQ(root->GetLoadedFiles().back(), c.file);
        EXPECT_EQ(log.ContainsText(std::string("Error loading gui: ") + c.file + " : "), c.logged);
        // The handlers of a.xml still answer.
        EXPECT_EQ(Answers({"on_esc"}), (Strings{"eval:esc a"}));
    }
    // A replacing load that fails leaves an empty screen.
    root->LoadGui("missing.xml", true);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(root->GetLoadedFiles(), (Strings{"missing.xml"}));
}

// Every load that fails reaches the handler the program installs, with the
// file and why: the file itself, or a script its "on_load" ran that stopped.
// A load started by that script answers for itself only, and what stopped
// before a load stays for whoever asks after it.
TEST_F(RootScreenTest, EveryFailedLoadTellsTheDamagedFilesChannelWhy)
{
    folder.Put("bad.xml", "<gui><probe id=\"x\"></gui>");
    folder.Put("other.xml", "<screen/>");
    folder.Put("stops.xml", R"(<gui><handlers><handler name="on_load" code="stop"/></handlers></gui>)");
    folder.Put("opens.xml", R"(<gui><handlers><handler name="on_load" code="open"/></handlers></gui>)");
    script::Engine* scripts = core::Singleton<script::Engine>::Instance();
    engine.hooks["stop"] = [scripts] { scripts->NoteError("stops.rb: boom"); };
    engine.hooks["open"] = [this] { root->LoadGui("bad.xml", false); };
    Strings told;
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [&told](const std::string& file, core::DamagedFiles::Fault fault, const std::string& problem,
                core::DamagedFiles::Need) {
            told.push_back(file + (fault == core::DamagedFiles::kMissing ? " (missing)" : "") + ": " + problem);
        });

    const struct {
        const char* file;
        bool replace;
        bool loads;
        Strings told;
    } cases[] = {
        {"a.xml", true, true, {}},
        {"missing.xml", false, false, {"missing.xml (missing): it is missing"}},
        {"bad.xml", true, false, {"bad.xml: Error reading end tag."}},
        {"other.xml", false, false, {"other.xml: it holds no gui element"}},
        {"stops.xml", false, false, {"stops.xml: stops.rb: boom"}},
        {"opens.xml", true, true, {"bad.xml: Error reading end tag."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        told.clear();
        EXPECT_EQ(root->LoadGui(c.file, c.replace), c.loads);
        EXPECT_EQ(told, c.told);
    }

    scripts->NoteError("earlier.rb: boom");
    told.clear();
    EXPECT_TRUE(root->LoadGui("a.xml", false));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(scripts->TakeError(), "earlier.rb: boom");

    // A pop loads its files again, and is told like any other load.
    root->LoadGui("a.xml", true);
    root->PushScreenNames();
    root->LoadGui("b.xml", true);
    engine.hooks["load a"] = [scripts] { scripts->NoteError("a.rb: boom"); };
    told.clear();
    root->PopGui();
    EXPECT_EQ(told, (Strings{"a.xml: a.rb: boom"}));
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
}

TEST_F(RootScreenTest, ClearKeepsTheHandlersAndMarksTheTreeReplaced)
{
    root->LoadGui("a.xml", true);
    Frame();
    root->Clear();
    EXPECT_TRUE(root->IsLoading());
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(root->GetLoadedFiles().empty());
    Timeline().clear();
    Tap(27);
    EXPECT_EQ(Lines({"p:"}), (Strings{"eval:esc a"}));
}

TEST_F(RootScreenTest, PopGuiRebuildsTheSavedFilesWithTheSavedHandlers)
{
    folder.Put("overlay.xml", R"(<gui>
        <handlers><handler name="on_load" code="load overlay"/><handler name="on_esc" code="esc overlay"/></handlers>
        <probe id="o"/></gui>)");
    root->LoadGui("a.xml", true);
    root->LoadGui("a.xml", false);
    root->PushScreenNames();
    root->LoadGui("overlay.xml", false);
    EXPECT_EQ(Answers({"on_esc", "on_pop"}), (Strings{"eval:esc overlay"}));

    Timeline().clear();
    root->PopGui();
    // The child list's name counter is never reset.
    EXPECT_EQ(Children(), (Strings{"p_2", "p"}));
    EXPECT_EQ(root->GetLoadedFiles(), (Strings{"a.xml", "a.xml"}));
    // Each file's "on_load" first, "on_pop" last with the saved table.
    EXPECT_EQ(Lines(), (Strings{"eval:load a", "eval:load a", "eval:pop a"}));
    EXPECT_EQ(Answers({"on_esc"}), (Strings{"eval:esc a"}));

    // Nothing saved: nothing at all happens.
    Timeline().clear();
    root->PopGui();
    root->PopScreen();
    EXPECT_EQ(Children(), (Strings{"p_2", "p"}));
    EXPECT_TRUE(Timeline().empty());
}

TEST_F(RootScreenTest, PopScreenBringsBackTheLiveWindowsAndForgetsTheHover)
{
    root->LoadGui("a.xml", true);
    MoveTo(5, 5);
    Frame();
    Probe* p = Find<Probe>("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetState(), gui::ClickableWindow::kHover);
    root->PushScreen();
    root->LoadGui("b.xml", true);
    EXPECT_EQ(Children(), (Strings{"q"}));

    Timeline().clear();
    root->PopScreen();
    EXPECT_EQ(Find<Probe>("p"), p);
    EXPECT_EQ(p->GetState(), gui::ClickableWindow::kHover);
    EXPECT_TRUE(root->GetLoadedFiles().empty());
    EXPECT_EQ(Lines(), (Strings{"eval:pop a"}));  // no file read, no "on_load"

    // The hover starts afresh: an enter without a leave before it.
    Timeline().clear();
    Frame();
    EXPECT_EQ(Lines(), (Strings{"p:enter", "p:OnStateChange1"}));
}

TEST_F(RootScreenTest, PopWithoutSavedHandlersKeepsTheCurrentOnes)
{
    // The reloaded file's "on_load" pops again while the outer pop is
    // reloading it: the outer pop then finds both stacks empty.
    bool armed = false;
    engine.hooks["load a"] = [&] {
        if (armed) {
            armed = false;
            root->PopGui();
        }
    };
    root->LoadGui("a.xml", true);
    root->PushScreenNames();
    root->LoadGui("b.xml", true);
    armed = true;
    Timeline().clear();
    root->PopGui();
    EXPECT_TRUE(log.ContainsText("Warning: no saved handlers"));
    EXPECT_EQ(Lines(), (Strings{"eval:load a", "eval:load a", "eval:pop a", "eval:pop a"}));
    EXPECT_EQ(Children(), (Strings{"p"}));
    // The inner pop restored a's table; the outer one kept it.
    EXPECT_EQ(Answers({"on_load", "on_esc"}), (Strings{"eval:load a", "eval:esc a"}));
}

TEST_F(RootScreenTest, ATooltipGoesWithItsScreen)
{
    folder.Put("tipped.xml", R"(<gui>
        <probe id="t" x="0" y="0" w="50" h="50"><tooltip x="0" y="0" w="80" h="20"/></probe></gui>)");
    // How the screen with the tooltip came, and how it goes.
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> leave;
    } cases[] = {
        {"replacing load", [] {}, [&] { root->LoadGui("b.xml", true); }},
        {"clear", [] {}, [&] { root->Clear(); }},
        {"pop by names", [&] { root->LoadGui("b.xml", true); root->PushScreenNames(); },
         [&] { root->PopGui(); }},
        {"pop of live windows", [&] { root->LoadGui("b.xml", true); root->PushScreen(); },
         [&] { root->PopScreen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        root->LoadGui("tipped.xml", true);
        MoveTo(10, 10);
        Frame();
        ASSERT_TRUE(root->GetOverlay());
        // The pointer then rests where the next screen has nothing to hover,
        // so no move of its own takes the tooltip down.
        MoveTo(700, 500);
        c.leave();
        EXPECT_FALSE(root->GetOverlay());
        Frame();
        EXPECT_FALSE(root->GetOverlay());
    }
}

} // namespace
} // namespace root_test
