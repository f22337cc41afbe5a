// The uni-button: its state containers shown by pointer state and enabled
// flag, the first frame of a disabled window, the ids and visibility the
// containers are given, and an ordinary child that bears a state's name.
#include "oru/gui/widgets/uni_button.h"

#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// The button spans x 100..200 and y 100..140; its on_click runs "clicked".
class UniButtonTest : public WidgetTest
{
protected:
    gui::UniButton* Load(const std::string& inside)
    {
        Screen(R"(<gui><unibutton id="u" x="100" y="100" w="100" h="40">)" + inside +
               R"(<handlers><handler name="on_click" code="clicked"/></handlers></unibutton></gui>)");
        return Find<gui::UniButton>("u");
    }

    // "d" for each shown look, "-" for each hidden one, "." for a missing one.
    static std::string Looks(const gui::UniButton& button)
    {
        std::string out;
        for (int look = 0; look < 4; ++look) {
            const core::ptr<gui::Window>& w = button.GetLook(look);
            // Indices 0..3 are default, active, pressed and disabled, lettered d, a, p and x.
            out += !w ? '.' : w->visible ? "dapx"[look] : '-';
        }
        return out;
    }

    // Default is given id "x" and visible="false", and active visible="true". The button overrides
    // both, renaming default and showing only the look of its current state.
    const std::string kAllLooks = R"(<default id="x" visible="false"/><active visible="true"/><pressed/><disabled/>)";
};

TEST_F(UniButtonTest, TheContainerOfThePointerStateIsShown)
{
    gui::UniButton* button = Load(kAllLooks);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Looks(*button), "d---");
    // The look's own id is replaced by its state name, so "x" is not found.
    EXPECT_EQ(button->GetLook(0)->id, "default");
    EXPECT_FALSE(button->FindChild("x"));
    button->Update();
    EXPECT_EQ(Looks(*button), "d---");

    PointerFrame(150, 120, false);
    // Hover shows active, a press shows pressed, and a release inside shows active again with one
    // click.
    EXPECT_EQ(Looks(*button), "-a--");
    PointerFrame(150, 120, true);
    EXPECT_EQ(Looks(*button), "--p-");
    PointerFrame(150, 120, false);
    EXPECT_EQ(Looks(*button), "-a--");
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"clicked"}));
    // With the pointer gone, default shows.
    PointerFrame(400, 400, false);
    EXPECT_EQ(Looks(*button), "d---");
}

TEST_F(UniButtonTest, DisablingShowsTheDisabledLookAndEnablingTheCurrentState)
{
    gui::UniButton* button = Load(kAllLooks);
    ASSERT_NE(button, nullptr);
    PointerFrame(150, 120, false);
    // Disabled while hovered: the disabled look wins and stays when the pointer leaves.
    button->enabled = false;
    Frame();
    EXPECT_EQ(Looks(*button), "---x");
    PointerFrame(400, 400, false);
    EXPECT_EQ(Looks(*button), "---x");
    button->enabled = true;
    // Re-enabled with the pointer away, the button shows default rather than the active look it
    // had before.
    Frame();
    EXPECT_EQ(Looks(*button), "d---");

    // Only default and pressed exist, so disabling hides both and shows nothing.
    gui::UniButton* bare = Load("<default/><pressed/>");
    bare->enabled = false;
    bare->Update();
    EXPECT_EQ(Looks(*bare), "-.-.");
    bare->enabled = true;
    PointerFrame(150, 120, false);  // no "active": nothing shows
    EXPECT_EQ(Looks(*bare), "-.-.");
}

TEST_F(UniButtonTest, InTheFrameOfDisablingNoChildIsUpdated)
{
    gui::UniButton* button = Load(R"(<container id="plain"><handlers><handler name="on_update" code="tick"/>
        </handlers></container><default/>)");
    ASSERT_NE(button, nullptr);
    // The child's on_update runs once per Update while the button is enabled.
    button->Update();
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"tick"}));
    button->enabled = false;
    // The Update that sees the button newly disabled skips the children; the next one updates them
    // again.
    button->Update();
    EXPECT_EQ(Evaluations().size(), 1u);
    button->Update();
    EXPECT_EQ(Evaluations().size(), 2u);
}

TEST_F(UniButtonTest, AChildNamedLikeAStateIsNotTakenForIt)
{
    gui::UniButton* button = Load(R"(<container id="active"/><default/><active/>)");
    ASSERT_NE(button, nullptr);
    // The plain container named "active" is found as a child but is not look 1; only the look's
    // visibility follows the pointer.
    core::ptr<gui::Window> plain = button->FindChild("active");
    ASSERT_TRUE(plain);
    ASSERT_NE(plain, button->GetLook(1));
    PointerFrame(150, 120, false);
    EXPECT_TRUE(button->GetLook(1)->visible);
    EXPECT_TRUE(plain->visible) << "the ordinary child keeps its own visibility";
    PointerFrame(400, 400, false);
    EXPECT_FALSE(button->GetLook(1)->visible);
    EXPECT_TRUE(plain->visible);
}

} // namespace
} // namespace widget_test
