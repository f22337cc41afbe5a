// Button styles: the record read from a style file with its fallbacks, and
// the cache that reads each file once and shares the record.
#include "oru/gui/style_cache.h"

#include "oru/gui/button_style.h"
#include "oru/render/tile.h"
#include "tests/oru/gui/root_fixture.h"

namespace root_test {
namespace {

class StyleTest : public RootTest
{
protected:
    // Writes the body wrapped in a style root into the test folder under the given name, then asks
    // the shared cache singleton for that name. Each test below gives a different name to every
    // file it reads.
    core::ptr<gui::ButtonStyle> Style(const std::string& body, const std::string& name = "s.xml")
    {
        folder.Put(name, "<style>" + body + "</style>");
        return core::Singleton<gui::StyleCache>::Instance()->Get(name);
    }

    // Counts the log lines that equal the given text exactly. The tests use it to show how many
    // times a file was read.
    int Count(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : log.Lines())
            n += l == line;
        return n;
    }
};

// Checks each channel with a float tolerance and tags any failure with what, so a failing channel
// names the look it belongs to.
void ExpectColor(const math::Color& got, float r, float g, float b, float a, const char* what)
{
    EXPECT_FLOAT_EQ(got.r, r) << what;
    EXPECT_FLOAT_EQ(got.g, g) << what;
    EXPECT_FLOAT_EQ(got.b, b) << what;
    EXPECT_FLOAT_EQ(got.a, a) << what;
}

// Two windows name a file that exists and two name one that does not, so both a found record and a
// missing one can be checked for sharing.
TEST_F(StyleTest, WindowsNamingOneFileShareOneRecord)
{
    folder.Put("look.xml", R"(<style><size x="120" y="40"/></style>)");
    folder.Put("screen.xml", R"(<gui><clickable id="a" style="look.xml"/><clickable id="b" style="look.xml"/>
        <clickable id="c" style="gone.xml"/><clickable id="d" style="gone.xml"/></gui>)");
    root->LoadGui("screen.xml", true);
    ASSERT_TRUE(Find("a")->style);
    // The same pointer on both windows shows that the record is shared, not read twice.
    EXPECT_EQ(Find("a")->style, Find("b")->style);
    EXPECT_EQ(Find("a")->style->size, math::Vector2(120, 40));
    EXPECT_EQ(Count("Loading style look.xml"), 1);
    // A missing file is asked for once; both windows keep no style.
    EXPECT_FALSE(Find("c")->style);
    EXPECT_FALSE(Find("d")->style);
    EXPECT_EQ(Count("Loading style gone.xml"), 1);
}

TEST_F(StyleTest, ColourAndOffsetVariantsFallBackToTheNormalLook)
{
    // Colours are hex rrggbb with an optional alpha pair. In 00ff0080 the alpha is 0x80 = 128, so
    // it reads as 128/255. The active colour comes before the normal one and still keeps its own
    // value.
    const auto style = Style(R"(<text_color_active value="0000ff"/>
        <text_color value="ff0000"/><text_color_pressed value="00ff0080"/>
        <text_adjust x="2" y="3"/><text_adjust_disabled x="-1"/>)");
    ASSERT_TRUE(style);
    ExpectColor(style->text_color, 1, 0, 0, 1, "normal");
    ExpectColor(style->text_color_active, 0, 0, 1, 1, "active, given before the normal one");
    ExpectColor(style->text_color_pressed, 0, 1, 0, 128 / 255.0f, "pressed");
    // Disabled has no element of its own, so it takes the normal red.
    ExpectColor(style->text_color_disabled, 1, 0, 0, 1, "disabled");
    EXPECT_EQ(style->text_adjust, math::Vector2(2, 3));
    EXPECT_EQ(style->text_adjust_active, math::Vector2(2, 3));
    EXPECT_EQ(style->text_adjust_pressed, math::Vector2(2, 3));
    // The disabled offset gives only x, so y reads as 0 rather than the normal 3. A variant that
    // is given does not mix with the normal offset.
    EXPECT_EQ(style->text_adjust_disabled, math::Vector2(-1, 0));
    // With no size or switch-time element these stay at 0.
    EXPECT_EQ(style->size, math::Vector2(0, 0));
    EXPECT_EQ(style->switch_time1, 0u);
}

TEST_F(StyleTest, TilesAreTheirOwnAndMissingVariantsStayEmpty)
{
    const auto style = Style(R"(<tile color="ff0000"/><tile_pressed color="00ff00"/><shadow color="00000080"/>
        <switch_time1 value="250"/><switch_time2 value="90"/><Tile_Active color="0000ff"/>)");
    ASSERT_TRUE(style && style->tile && style->tile_pressed && style->shadow);
    ExpectColor(style->tile->color, 1, 0, 0, 1, "tile");
    ExpectColor(style->tile_pressed->color, 0, 1, 0, 1, "tile_pressed");
    // Tile_Active differs from tile_active only in case, yet no active tile is set.
    EXPECT_FALSE(style->tile_active);  // names are compared exactly
    EXPECT_FALSE(style->tile_disabled);
    EXPECT_EQ(style->switch_time1, 250u);
    EXPECT_EQ(style->switch_time2, 90u);
    // A second file with an identical tile still gets a separate tile object, so tiles are never
    // shared between style records.
    const auto again = Style(R"(<tile color="ff0000"/>)", "t.xml");
    EXPECT_NE(again->tile.get(), style->tile.get());
}

TEST_F(StyleTest, ElementsWithoutTheirValueAreIgnored)
{
    // The valueless text_color after the red one does not reset it, and the valueless active
    // colour still falls back to the normal one.
    const auto style = Style(R"(<text_color value="ff0000"/><text_color_active/><text_color/>
        <switch_time1/><text_font/>)");
    ASSERT_TRUE(style);
    ExpectColor(style->text_color, 1, 0, 0, 1, "normal kept");
    ExpectColor(style->text_color_active, 1, 0, 0, 1, "active falls back");
    EXPECT_EQ(style->switch_time1, 0u);
    EXPECT_FALSE(style->text_font);
    // A short colour text still counts as given.
    const auto dark = Style(R"(<text_color value="ff0000"/><text_color_active value="f0"/>)", "dark.xml");
    // The active colour comes out all zero, not red, so the fallback does not apply here.
    ExpectColor(dark->text_color_active, 0, 0, 0, 0, "short colour");
}

TEST_F(StyleTest, UnusableFilesGiveNoStyle)
{
    // The size tag is never closed, so parsing fails and the error line names the file.
    folder.Put("bad.xml", "<style><size></style>");
    // The XML is well formed, but its root is not a style element.
    folder.Put("other.xml", "<look><size x=\"1\"/></look>");
    gui::StyleCache* cache = core::Singleton<gui::StyleCache>::Instance();
    EXPECT_FALSE(cache->Get("bad.xml"));
    EXPECT_TRUE(log.ContainsText("Error loading style: bad.xml : "));
    log.Clear();
    EXPECT_FALSE(cache->Get("other.xml"));
    EXPECT_FALSE(cache->Get("other.xml"));
    // Two Get calls produce one read, so a file that gave no style is not read again.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Loading style other.xml", "LOAD: other.xml"}));
}

} // namespace
} // namespace root_test
