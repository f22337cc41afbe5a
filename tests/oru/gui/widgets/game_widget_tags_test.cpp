// Every tag of the game's controls builds its kind through the window
// factory once the widgets are registered.
#include "oru/gui/widgets/other_widgets.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

using GameWidgetTags = game_widget_test::GameWidgetTest;

// Parses a bare element of the tag and creates it through the factory. The result is true only if
// the window is a T; a null window casts to null, so it gives false.
template <class T>
bool Builds(const std::string& tag)
{
    gui_test::Xml xml("<" + tag + "/>");
    core::ptr<gui::Window> window = core::Singleton<gui::WindowFactory>::Instance()->Create(xml.Root());
    return dynamic_cast<T*>(window.get()) != nullptr;
}

TEST_F(GameWidgetTags, EachTagBuildsItsKind)
{
    // Each call checks one tag against the widget type it must build.
    EXPECT_TRUE(Builds<gui::EffectHolder>("effect"));
    EXPECT_TRUE(Builds<gui::ImageBox>("imagebox"));
    EXPECT_TRUE(Builds<gui::Number>("number"));
    EXPECT_TRUE(Builds<gui::DMesh>("dmesh"));
    EXPECT_TRUE(Builds<gui::TextBox>("textbox"));
    EXPECT_TRUE(Builds<gui::BoardEdit>("boardedit"));
    // Both spellings, with and without the underscore, build the same kind.
    EXPECT_TRUE(Builds<gui::BoardEdit>("board_edit"));
    EXPECT_TRUE(Builds<gui::SpinBox>("spinbox"));
    EXPECT_TRUE(Builds<gui::ProgressButton>("progress_button"));
    EXPECT_TRUE(Builds<gui::PowerupButton>("powerup_button"));
    // Here too, "powerup_button" and "powerupbutton" both build a PowerupButton.
    EXPECT_TRUE(Builds<gui::PowerupButton>("powerupbutton"));
}

} // namespace
