/*
 * Tests the window factory, which maps tag names to creator functions and builds a window from an
 * XML element. Registering a second creator for a tag replaces the first, and a creator that
 * returns null gives an empty pointer. After RegisterWidgets, tags are matched with their exact
 * spelling, and unknown tags make nothing without writing to the log.
 */
#include <gtest/gtest.h>

#include "oru/gui/container.h"
#include "oru/gui/widgets/register_widgets.h"
#include "oru/gui/window_factory.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace {

gui::Window* MakeNamedFirst(const TiXmlElement*)
{
    return new gui::Window("first", math::Rect());
}

gui::Window* MakeNamedSecond(const TiXmlElement*)
{
    return new gui::Window("second", math::Rect());
}

gui::Window* MakeNothing(const TiXmlElement*)
{
    return nullptr;
}

TEST(WindowFactory, TheLastCreatorRegisteredForATagWins)
{
    gui::WindowFactory factory;
    factory.Register("probe", &MakeNamedFirst);
    factory.Register("probe", &MakeNamedSecond);
    factory.Register("none", &MakeNothing);
    gui_test::Xml probe("<probe/>");
    core::ptr<gui::Window> made = factory.Create(probe.Root());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id, "second");
    // A count of one shows the factory keeps no reference to the window it made.
    EXPECT_EQ(made.use_count(), 1);
    gui_test::Xml none("<none/>");
    EXPECT_FALSE(factory.Create(none.Root()));
}

TEST(WindowFactory, UnknownTagsAndOtherLetterCasesMakeNothingSilently)
{
    gui::RegisterWidgets();
    gui::WindowFactory* factory = core::Singleton<gui::WindowFactory>::Instance();
    test_support::LogCapture log;
    // None of these spellings is registered, and some differ from a registered tag only in letter
    // case, so each gives an empty pointer.
    for (const char* text : {"<Container/>", "<handlers/>", "<tooltip/>", "<Effect/>", "<PowerupButton/>", "<levels/>"}) {
        gui_test::Xml xml(text);
        EXPECT_FALSE(factory->Create(xml.Root())) << text;
    }
    EXPECT_TRUE(log.Lines().empty());
    gui_test::Xml container("<container/>");
    core::ptr<gui::Window> made = factory->Create(container.Root());
    EXPECT_NE(dynamic_cast<gui::Container*>(made.get()), nullptr);
}

} // namespace
