// The check boxes: the textured one's pictures and its toggle, and the
// uni check box's containers by pointer state and checked flag.
#include "oru/gui/widgets/checkbox.h"
#include "oru/gui/widgets/uni_checkbox.h"

#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Fixture for one-widget screens. Every box sits at 100,100 with size 20, so the point 110,110 is
// inside it.
class CheckboxTest : public WidgetTest
{
protected:
    // Builds a screen whose only element has the given tag, id "c" and the binding to "sound". It
    // returns whatever Find<T> gives for "c", which the tests check against null.
    template <class T>
    T* LoadBox(const std::string& tag, const std::string& attributes, const std::string& inside = "")
    {
        // The extra attributes go inside the opening tag, and "inside" comes before the handlers.
        // The handler codes "on" and "off" are what Evaluations later lists.
        Screen("<gui><" + tag + R"( id="c" x="100" y="100" w="20" h="20" value_key="sound" )" + attributes + ">" +
               inside + R"(<handlers><handler name="on_check" code="on"/><handler name="on_uncheck" code="off"/>
               </handlers></)" + tag + "></gui>");
        return Find<T>("c");
    }

    void Click()
    {
        // A full click is a press and then a release at the same point, each in its own pointer
        // frame.
        PointerFrame(110, 110, true);
        PointerFrame(110, 110, false);
    }
};

TEST_F(CheckboxTest, AClickTogglesTheValueEvenWithoutPictures)
{
    // The value is set before loading, so the box starts checked.
    Context()->Set("sound", Value(true));
    auto* box = LoadBox<gui::Checkbox>("checkbox", "");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
    // No picture attributes were given, so all four tiles are null, yet the clicks below still
    // toggle.
    EXPECT_FALSE(box->GetDefaultTile() || box->GetActiveTile() || box->GetPressedTile() || box->GetCheckmarkTile());
    Click();
    // The click writes the flipped value back to "sound" and runs on_uncheck, whose code is "off".
    EXPECT_FALSE(Context()->Get("sound").ToBool());
    EXPECT_FALSE(box->IsChecked());
    Click();
    EXPECT_TRUE(box->IsChecked());
    // Each click ran exactly one handler: "off" for the first and "on" for the second.
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"off", "on"}));

    // A change made elsewhere shows at the next click only.
    Context()->Set("sound", Value(false));
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckboxTest, PicturesAreWholeTexturesSharedByName)
{
    // "active" and "pressed" name the same file, "hot.png".
    auto* box = LoadBox<gui::Checkbox>("checkbox", R"(default="box.png" active="hot.png" pressed="hot.png" checkmark="tick.png" disabled="no.png")");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetDefaultTile() && box->GetActiveTile() && box->GetPressedTile() && box->GetCheckmarkTile());
    // A picture given by file name covers the whole texture, uv 0,0 to 1,1, in opaque white.
    EXPECT_EQ(root_test::RectText(box->GetActiveTile()->uv), "0,0,1,1");
    EXPECT_EQ(box->GetActiveTile()->color, math::Color(1, 1, 1, 1));
    // One file yields two distinct tile objects that point at one shared texture.
    EXPECT_NE(box->GetActiveTile(), box->GetPressedTile()) << "two tiles, one texture";
    EXPECT_EQ(box->GetActiveTile()->texture, box->GetPressedTile()->texture);
}

TEST_F(CheckboxTest, TheUniCheckBoxShowsItsContainersByStateAndCheck)
{
    Context()->Set("sound", Value(true));
    // There are two default containers, one active, one checkmark and no pressed container.
    auto* box = LoadBox<gui::UniCheckbox>("unicheckbox", "",
                                          R"(<default id="x" visible="false"/><default id="second"/><active visible="true"/>
                                             <checkmark/>)");
    ASSERT_NE(box, nullptr);
    // Builds one character per look index 0 to 3: '.' if that look is absent, its letter from
    // "dapc" if visible, and '-' if hidden.
    auto shown = [box] {
        std::string out;
        for (int look = 0; look < 4; ++look) {
            const core::ptr<gui::Window>& w = box->GetLook(look);
            out += !w ? '.' : w->visible ? "dapc"[look] : '-';
        }
        return out;
    };
    // Look 0 is the child named "default".
    EXPECT_EQ(box->children.Find("default"), box->GetLook(0));
    // Neither container id "x" nor "second" is found as a child of the box.
    EXPECT_FALSE(box->FindChild("x"));
    EXPECT_FALSE(box->FindChild("second"));
    // The default look shows even though its XML says visible="false". The checkmark shows because
    // "sound" is true, and index 2 is '.' because there is no pressed container.
    EXPECT_EQ(shown(), "d-.c") << "created checked, after the first update";

    // With the pointer over the box and no press, the active look replaces the default one.
    PointerFrame(110, 110, false);
    EXPECT_EQ(shown(), "-a.c");
    // Pressed, with no pressed container, both the default and the active looks are hidden, while
    // the checkmark stays.
    PointerFrame(110, 110, true);
    EXPECT_EQ(shown(), "--.c") << "no pressed look";
    // The release completes the click and unchecks the box, so the checkmark hides. The pointer is
    // still over the box, so the active look shows.
    PointerFrame(110, 110, false);
    EXPECT_EQ(shown(), "-a.-");
    EXPECT_EQ(Evaluations(), (std::vector<std::string>{"off"}));
}

// The box is built straight from XML with no screen. Before its first Update, look 0 is visible
// despite its XML, and the checkmark is hidden despite visible="true" and "sound" being true.
TEST_F(CheckboxTest, TheUniCheckBoxShowsNoCheckmarkBeforeItsFirstUpdate)
{
    Context()->Set("sound", Value(true));
    gui_test::Xml xml(R"(<unicheckbox id="c" value_key="sound"><checkmark visible="true"/><default visible="false"/></unicheckbox>)");
    gui::UniCheckbox box(xml.Root());
    EXPECT_TRUE(box.GetLook(0)->visible);
    EXPECT_FALSE(box.GetLook(3)->visible);
    box.Update();
    EXPECT_TRUE(box.GetLook(3)->visible);
}

// Two frames pass and the inner container's on_update code "tick" never runs, so the box passes no
// update down to its containers.
TEST_F(CheckboxTest, TheUniCheckBoxUpdatesNoChild)
{
    auto* box = LoadBox<gui::UniCheckbox>("unicheckbox", "",
                                          R"(<default><container id="inner"><handlers><handler name="on_update" code="tick"/>
                                             </handlers></container></default>)");
    ASSERT_NE(box, nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(Evaluations().empty());
}

} // namespace
} // namespace widget_test
