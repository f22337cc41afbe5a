// The board editor: layers painted and erased with the mouse, the level
// text in the data context written on every stroke and read back whenever
// it is set, its tiles, and its drawing.
#include "oru/gui/widgets/board_edit.h"

#include "oru/render/tile.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Counts the settings of one context name without binding to it.
class Settings : public core::Observer
{
public:
    // Registers as a listener on one context name so the tests can count writes without binding to
    // the name.
    explicit Settings(const std::string& name) : name_(name)
    {
        core::Singleton<core::Context>::Instance()->AddListener(name_, this);
    }
    // Removes the listener when it goes out of scope, so the context keeps no pointer to a
    // destroyed observer.
    ~Settings() { core::Singleton<core::Context>::Instance()->RemoveListener(name_, this); }
    void Notify() override { ++count; }
    int count = 0;

private:
    std::string name_;
};

class BoardEditTest : public game_widget_test::GameWidgetTest
{
protected:
    // Three by two cells of 10 at (100, 100), two layers.
    core::ptr<gui::BoardEdit> Editor(const std::string& key_attribute = "key=\"ed\"")
    {
        // The board is 3 by 2 cells, each 30/3 = 10 wide and 20/2 = 10 high, starting at (100,
        // 100). Only layer elements count, so other is skipped and two layers remain. The first
        // layer maps a to red and its unkeyed tile to blue.
        return Make<gui::BoardEdit>("<board_edit " + key_attribute +
                                    R"( board_w="3" board_h="2" x="100" y="100" w="30" h="20">
            <layers><layer><tilemap><tile key="a" color="ff0000"/><tile color="0000ff"/></tilemap></layer>
                    <layer/><other/></layers></board_edit>)");
    }

    // The editor reads the layer and the character to paint from these two context names, both
    // prefixed by its key.
    void Choose(const std::string& key, uint32_t layer, const std::string& c)
    {
        Data()->Set(key + ".layer", Value(layer));
        Data()->Set(key + ".char", Value(c));
    }

    static void Send(gui::Window& w, int type, float x, float y, int button = 0)
    {
        // The same point is passed as both positions of the event.
        w.HandleEvent(gui::Event(type, button, math::Vector2(x, y), math::Vector2(x, y)));
    }

    static std::string Text(const std::string& name) { return Data()->Get(name).ToString(); }
};

TEST_F(BoardEditTest, ALeftClickPaintsTheChosenCharacterIntoTheLevelText)
{
    Data()->Set("ed.data", Value(std::string("stale")));
    auto editor = Editor();
    // Building the editor replaces the stale text with an empty string. The level text then holds
    // one group of 3 × 2 = 6 cells per layer, row by row, with 0 for an empty cell and a semicolon
    // after each layer.
    EXPECT_EQ(Data()->Get("ed.data").GetType(), Value(std::string()).GetType());
    EXPECT_EQ(Text("ed.data"), "");
    ASSERT_EQ(editor->GetLayers().size(), 2u);
    Choose("ed", 0, "a");
    Send(*editor, gui::Event::MouseDown, 100, 100);
    EXPECT_EQ(Text("ed.data"), "a00000;000000;");
    EXPECT_EQ(editor->GetPaintMode(), 1);
    // Dragging paints the cells under the reported positions only.
    Choose("ed", 1, "b");
    // The point (125, 115) is column (125 - 100) / 10 = 2 and row 1, so it is cell 1 × 3 + 2 = 5
    // of layer 1.
    Send(*editor, gui::Event::MouseMove, 125, 115);
    Send(*editor, gui::Event::MouseUp, 125, 115);
    EXPECT_EQ(Text("ed.data"), "a00000;00000b;");
    EXPECT_EQ(editor->GetPaintMode(), 0);
    Send(*editor, gui::Event::MouseMove, 115, 105);  // no button: nothing
    EXPECT_EQ(Text("ed.data"), "a00000;00000b;");
}

// Button 1 erases, which is paint mode 2. The points (105, 105), (125, 105) and (125, 115) are
// cells 0, 2 and 5, so aaaaaa becomes 0a0aa0. Cell 1 is crossed by the drag but never reported, so
// it stays as it is.
TEST_F(BoardEditTest, TheRightButtonErasesAndTheMiddleOneOnlyWritesAgain)
{
    auto editor = Editor();
    Data()->Set("ed.data", Value(std::string("aaaaaa;aaaaaa;")));
    Choose("ed", 0, "a");
    Send(*editor, gui::Event::MouseDown, 105, 105, 1);
    Send(*editor, gui::Event::MouseMove, 125, 105);
    Send(*editor, gui::Event::MouseMove, 125, 115);
    EXPECT_EQ(Text("ed.data"), "0a0aa0;aaaaaa;");
    EXPECT_EQ(editor->GetPaintMode(), 2);
    // Leaving ends the stroke; coming back over the grid paints nothing.
    Send(*editor, gui::Event::MouseLeave, 0, 0);
    EXPECT_EQ(editor->GetPaintMode(), 0);
    Send(*editor, gui::Event::MouseMove, 115, 105);
    EXPECT_EQ(Text("ed.data"), "0a0aa0;aaaaaa;");

    Settings written("ed.data");
    // Button 2 writes the level text exactly once, changes no cell, and starts no stroke.
    Send(*editor, gui::Event::MouseDown, 115, 105, 2);
    EXPECT_EQ(written.count, 1);
    EXPECT_EQ(editor->GetPaintMode(), 0);
    EXPECT_EQ(Text("ed.data"), "0a0aa0;aaaaaa;");
}

TEST_F(BoardEditTest, SettingTheTextFillsEveryLayerWhosePartIsLongEnough)
{
    struct Case {
        const char* text;
        const char* result;
    };
    // The text is split at semicolons. A part of at least 6 characters fills its layer from its
    // first 6, and a shorter part leaves that layer all 0. Parts beyond the number of layers are
    // dropped, and the result always ends with a semicolon after each layer.
    const Case cases[] = {
        {"abcdef;ghijkl", "abcdef;ghijkl;"},
        {"ab;ghijkl", "000000;ghijkl;"},
        {"abcdef;ghijkl;mnopqr;", "abcdef;ghijkl;"},
        {"abcdefXYZ", "abcdef;000000;"},
        {"", "000000;000000;"},
    };
    for (const Case& c : cases) {
        auto editor = Editor("key=\"load\"");
        Data()->Set("load.data", Value(std::string(c.text)));
        EXPECT_EQ(editor->DataText(), c.result) << c.text;
    }
}

TEST_F(BoardEditTest, AnEmptyCharacterOrABadLayerPaintsNothing)
{
    auto editor = Editor();
    Choose("ed", 0, "");
    Send(*editor, gui::Event::MouseDown, 105, 105);
    Send(*editor, gui::Event::MouseMove, 115, 105);
    EXPECT_EQ(editor->DataText(), "000000;000000;");
    // An empty character puts no NUL byte into the level text.
    EXPECT_EQ(editor->DataText().find('\0'), std::string::npos);

    // Only layers 0 and 1 exist, so layer 2 paints nothing and the level text is not written at
    // all.
    Choose("ed", 2, "a");
    Settings written("ed.data");
    Send(*editor, gui::Event::MouseDown, 105, 105);
    EXPECT_EQ(written.count, 0);
    EXPECT_EQ(editor->DataText(), "000000;000000;");
}

TEST_F(BoardEditTest, TheRightAndBottomEdgesLieOutsideTheGrid)
{
    struct Case {
        float x, y;
        const char* result;
    };
    // A cell covers [100, 130) × [100, 120). So (129.9, 119.9) lands in column 2, row 1, which is
    // cell 5, while 130, 120 and 99.9 all fall outside. Both boardedit and board_edit are used as
    // element names.
    const Case cases[] = {{100, 100, "x00000;"}, {129.9f, 119.9f, "00000x;"}, {130, 105, "000000;"},
                          {105, 120, "000000;"}, {99.9f, 105, "000000;"}};
    for (const Case& c : cases) {
        auto editor = Make<gui::BoardEdit>(R"(<boardedit key="edge" board_w="3" board_h="2" x="100" y="100" w="30"
            h="20"><layers><layer/></layers></boardedit>)");
        Choose("edge", 0, "x");
        Send(*editor, gui::Event::MouseDown, c.x, c.y);
        EXPECT_EQ(editor->DataText(), c.result) << c.x << "," << c.y;
    }
}

TEST_F(BoardEditTest, WithoutAKeyItLoadsDotDataOnceAndDoesNotFollowIt)
{
    // With no key the names are just .data, .layer and .char.
    Data()->Set(".data", Value(std::string("abcdef;")));
    auto editor = Editor("");
    EXPECT_EQ(editor->DataText(), "abcdef;000000;");
    // After construction the editor no longer follows .data, yet painting still writes to it.
    Data()->Set(".data", Value(std::string("zzzzzz;")));
    EXPECT_EQ(editor->DataText(), "abcdef;000000;");
    Choose("", 1, "q");
    Send(*editor, gui::Event::MouseDown, 100, 100);
    EXPECT_EQ(Text(".data"), "abcdef;q00000;");
}

TEST_F(BoardEditTest, TilesAreKeyedByCharacterLaterOnesWinAndEveryOneIsLogged)
{
    // Children of a tilemap become tiles whatever their element name. Each is keyed by the first
    // character of its key, or by 0 if it has none. So ab and a both become a, the later green one
    // replaces the red one, and u becomes 0.
    auto editor = Make<gui::BoardEdit>(R"(<boardedit board_w="1" board_h="1"><layers>
        <layer><tilemap><t key="ab" color="ff0000"/><t key="a" color="00ff00"/><u/></tilemap></layer>
        <layer><tilemap><t key="c"/></tilemap></layer></layers></boardedit>)");
    const auto& first = editor->GetLayers()[0]->tiles;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.at('a')->color, math::Color(0, 1, 0, 1));
    EXPECT_TRUE(first.count('0'));
    EXPECT_TRUE(log.Contains("set tilekey 0, a"));
    EXPECT_TRUE(log.Contains("set tilekey 0, 0"));
    EXPECT_TRUE(log.Contains("set tilekey 1, c"));
}

TEST_F(BoardEditTest, DrawsTheBackgroundThenEachLayersTilesInsetInTheirCells)
{
    // Two cells, each 40/2 = 20 wide and 20 high. Cell 0 is a, red. Cell 1 has the blue empty tile
    // from layer 0 with layer 1's green b drawn over it.
    auto editor = Make<gui::BoardEdit>(R"(<boardedit key="draw" board_w="2" board_h="1" bgcolor="202020"
        x="100" y="100" w="40" h="20"><layers>
        <layer><tilemap><t color="0000ff"/><t key="a" color="ff0000"/></tilemap></layer>
        <layer><tilemap><t key="b" color="00ff00"/></tilemap></layer></layers></boardedit>)");
    Data()->Set("draw.data", Value(std::string("a0;0b;")));
    const math::Matrix before = renderer->GetWorld();
    editor->Draw();
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 110, 110), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 130, 110), 0xFF00FF00u);  // over the empty cell's blue
    // Pixels 100 and 120 lie on cell edges, where the inset leaves the background visible.
    EXPECT_EQ(At(pixels, 100, 110), 0xFF202020u);  // the inset shows the background
    EXPECT_EQ(At(pixels, 120, 110), 0xFF202020u);
    // Pixel 145 is past the editor's 140 right edge, so it keeps the cleared black.
    EXPECT_EQ(At(pixels, 145, 110), 0xFF000000u);
    // Drawing restores the renderer's world matrix.
    EXPECT_EQ(renderer->GetWorld(), before);
}

TEST_F(BoardEditTest, SidesBeyondTheBoundAreCut)
{
    test_support::LogCapture log;
    auto editor = Make<gui::BoardEdit>(R"(<board_edit key="huge" board_w="4294967295" board_h="100000" w="20" h="20">
        <layers><layer/><layer/></layers></board_edit>)");
    // Both sides are capped at kMaxSide, which the log gives as 256. Each cap is logged with the
    // value that was given.
    EXPECT_EQ(editor->GetBoardWidth(), gui::BoardEdit::kMaxSide);
    EXPECT_EQ(editor->GetBoardHeight(), gui::BoardEdit::kMaxSide);
    EXPECT_EQ(editor->GetLayers().size(), 2u);
    EXPECT_TRUE(log.Contains("Board editor: board_w 4294967295 is more than 256, cut to it"));
    EXPECT_TRUE(log.Contains("Board editor: board_h 100000 is more than 256, cut to it"));
}

TEST_F(BoardEditTest, WithoutASizeThereAreNoCellsOnlyTheBackground)
{
    auto editor = Make<gui::BoardEdit>(R"(<boardedit key="nosize" bgcolor="ff00ff" x="10" y="10" w="20" h="20">
        <layers><layer><tilemap><t/></tilemap></layer></layers></boardedit>)");
    Choose("nosize", 0, "a");
    Send(*editor, gui::Event::MouseDown, 15, 15);
    // With no size there are no cells, so the text is one empty group per layer and a click paints
    // nothing.
    EXPECT_EQ(editor->DataText(), ";");
    editor->Draw();
    EXPECT_EQ(At(ReadBack(), 15, 15), 0xFFFF00FFu);
}

} // namespace
