// The edit box: typed characters and Backspace through the root's keyboard
// dispatch, "max_size", "$" and "on_change", "on_enter", focus by a press,
// the blinking caret, and log lines that hold lengths, never the text.
#include "oru/gui/widgets/edit_box.h"

#include "oru/render/text_mesh.h"
#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Fixture with a bound edit box that holds the focus.
class EditBoxTest : public WidgetTest
{
protected:
    // An edit box at 100,100 holding the focus, bound to "name".
    gui::EditBox* Field(const std::string& extra = "")
    {
        // Each call rebuilds the whole screen, so a loop gets a fresh box each time. The on_change
        // code "changed" and the on_enter code "entered" show up in engine.log.
        Screen(R"(<gui><editbox id="field" x="100" y="100" w="200" h="20" font="block.xml" value_key="name"
            focused="true" )" + extra + R"(><handlers><handler name="on_change" code="changed"/>
            <handler name="on_enter" code="entered"/></handlers></editbox></gui>)");
        return Find<gui::EditBox>("field");
    }

    // The text goes into the fake keyboard's buffer, and one frame lets the root hand it to the
    // focused box.
    void Type(const std::string& text)
    {
        keyboard->typed = text;
        Frame();
    }

    // Reads the bound value "name" as text.
    std::string Name() { return Context()->Get("name").ToString(); }
};

TEST_F(EditBoxTest, TypedCharactersAreAppendedAndBackspaceRemovesTheLast)
{
    Context()->Set("name", Value(std::string()));
    gui::EditBox* field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(root->HasFocus(field));
    // Both characters are appended in one frame, and "$" holds the new text as well.
    Type("Ab");
    EXPECT_EQ(Name(), "Ab");
    EXPECT_EQ(Context()->Get("$").ToString(), "Ab");
    // Key 8, Backspace, drops the last character.
    Tap(8);
    EXPECT_EQ(Name(), "A");
    Tap(8);
    EXPECT_EQ(Name(), "");
    // Once the text is emptied, "$" is still a string, not unset.
    EXPECT_EQ(Context()->Get("$").GetType(), Value(std::string()).GetType());
    log.Clear();
    Tap(8);  // nothing left: one line, no change
    // The line shows the length before the key, 0 here.
    EXPECT_TRUE(log.Contains("EditBox::Keydown (0)"));
    // No "ABs" line is logged when nothing is removed; test 361 shows that line carrying the
    // length after removal.
    EXPECT_FALSE(log.ContainsText("ABs"));

    // Each typed character and each removing Backspace raised one on_change, with $value holding
    // the new text. Typing "Ab" in one frame gives two lines.
    std::vector<std::string> want = {"eval:changed $value=A", "eval:changed $value=Ab", "eval:changed $value=A",
                                     "eval:changed $value="};
    EXPECT_EQ(engine.log, want);
}

// A limit of 3 cuts "abcd" to "abc". A limit of 0, a negative limit or no limit at all lets
// everything through.
TEST_F(EditBoxTest, MaxSizeRefusesFurtherCharactersUntilBackspace)
{
    const struct {
        const char* extra;
        const char* typed;
        const char* want;
    } cases[] = {
        {R"(max_size="3")", "abcd", "abc"},
        {R"(max_size="0")", "abcdef", "abcdef"},
        {R"(max_size="-2")", "abcdef", "abcdef"},
        {"", "abcdef", "abcdef"},
    };
    for (const auto& c : cases) {
        Context()->Set("name", Value(std::string()));
        Field(c.extra);
        Type(c.typed);
        EXPECT_EQ(Name(), c.want) << c.extra;
    }

    Context()->Set("name", Value(std::string("abcde")));  // longer than the limit: kept
    Field(R"(max_size="3")");
    engine.log.clear();
    // At 5 characters, over the limit of 3, the "x" is refused and no handler runs.
    Type("x");
    EXPECT_EQ(Name(), "abcde");
    EXPECT_TRUE(engine.log.empty());
    // Two Backspaces leave "abc", which is exactly at the limit, so the "x" is still refused.
    Tap(8);
    Tap(8);
    Type("x");
    EXPECT_EQ(Name(), "abc");
    // One more Backspace leaves "ab", so "x" fits and gives "abx", and then "y" is refused.
    Tap(8);
    Type("x");
    EXPECT_EQ(Name(), "abx");
    Type("y");
    EXPECT_EQ(Name(), "abx");
}

TEST_F(EditBoxTest, TheBoundNameHearsFirstThenDollarThenTheHandler)
{
    // The bound value starts as the integer 42. Typing appends to its text, so "7" gives "427".
    Context()->Set("name", Value(int32_t(42)));
    gui::EditBox* field = Field();
    ASSERT_NE(field, nullptr);
    std::vector<std::string> order;
    // Records its own name each time it is notified, so "order" shows who heard the change first.
    struct Listener : core::Observer
    {
        Listener(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
        void Notify() override { out->push_back(name); }
        std::vector<std::string>* out;
        std::string name;
    } name_listener(&order, "name"), dollar_listener(&order, "$");
    Context()->AddListener("name", &name_listener);
    Context()->AddListener("$", &dollar_listener);
    // The fake engine calls this hook when it evaluates the code "changed".
    engine.hooks["changed"] = [&order] { order.push_back("on_change"); };
    Type("7");
    // The listeners are locals held by pointer in the context, so they are removed before the test
    // ends.
    Context()->RemoveListener("name", &name_listener);
    Context()->RemoveListener("$", &dollar_listener);
    // The bound name is told first, then "$", and the on_change handler runs last.
    EXPECT_EQ(order, (std::vector<std::string>{"name", "$", "on_change"}));
    EXPECT_EQ(Name(), "427");
}

TEST_F(EditBoxTest, EnterRaisesOnEnterAndChangesNothing)
{
    Context()->Set("name", Value(std::string("ab")));
    Context()->Set("$", Value(std::string("before")));
    Field();
    // Key 13, Enter, leaves both "name" and "$" untouched and raises only on_enter.
    Tap(13);
    EXPECT_EQ(Name(), "ab");
    EXPECT_EQ(Context()->Get("$").ToString(), "before");
    ASSERT_EQ(engine.log.size(), 1u);
    // rfind with position 0 checks that the single log line starts with "eval:entered".
    EXPECT_EQ(engine.log[0].rfind("eval:entered", 0), 0u);
}

TEST_F(EditBoxTest, TheLogHoldsLengthsNeverTheText)
{
    Context()->Set("name", Value(std::string("secret")));
    Field();
    log.Clear();
    Tap(8);
    // Removing from the six-character "secret" logs 6 before and 5 after, and never the text
    // itself.
    EXPECT_TRUE(log.Contains("EditBox::Keydown (6)"));
    EXPECT_TRUE(log.Contains("EditBox::Keydown ABs (5)"));
    EXPECT_FALSE(log.ContainsText("secre"));
}

TEST_F(EditBoxTest, APressTakesTheFocusAndTheCaretBlinksEveryThreeHundredMilliseconds)
{
    // GameTime lets the test move the clock forward by hand.
    gui_test::GameTime time;
    Screen(R"(<gui><editbox id="a" x="100" y="100" w="200" h="20" font="block.xml"/>
                   <editbox id="b" x="100" y="300" w="200" h="20" font="block.xml"/></gui>)");
    auto* a = Find<gui::EditBox>("a");
    auto* b = Find<gui::EditBox>("b");
    ASSERT_TRUE(a && b);
    // Unlike the image, an edit box is enabled without any attribute.
    EXPECT_TRUE(a->enabled);
    // A press and a release inside "a" give it the focus.
    PointerFrame(150, 110, true);
    PointerFrame(150, 110, false);
    EXPECT_TRUE(root->HasFocus(a));
    // A press alone inside "b" moves the focus there, before any release.
    PointerFrame(150, 310, true);
    EXPECT_TRUE(root->HasFocus(b));
    EXPECT_FALSE(root->HasFocus(a));

    const bool before = b->IsCaretVisible();
    // 299 ms later, Update leaves the caret as it was.
    time.Advance(299);
    b->Update();
    EXPECT_EQ(b->IsCaretVisible(), before);
    // After 301 ms more, the next Update shows the caret flipped.
    time.Advance(301);
    b->Update();
    EXPECT_NE(b->IsCaretVisible(), before);
}

TEST_F(EditBoxTest, TheCaretStandsAfterTheTextAndIsOneLineHighWithoutASize)
{
    // The aligned text is anchored at x 100, and "Abc" is 30 wide at 10 per glyph. The caret
    // therefore stands at its end: 100 + 30 for left, 100 + 15 for center with the text at 85 to
    // 115, and 100 for right with the text at 70 to 100.
    const struct {
        const char* align;
        float left;
    } cases[] = {{"left", 130}, {"center", 115}, {"right", 100}};
    for (const auto& c : cases) {
        Context()->Set("name", Value(std::string("Abc")));
        gui::EditBox* field = Field(std::string("align=\"") + c.align + "\"");
        field->Draw();  // lays the text out
        const math::Rect caret = field->CaretRect();
        EXPECT_EQ(caret.left, c.left) << c.align;
        // The caret is 4 wide and 12 high, one line of this font.
        EXPECT_EQ(caret.right - caret.left, 4) << c.align;
        EXPECT_EQ(caret.bottom - caret.top, 12) << c.align;
    }
    // With no font but size="30", the caret takes its height of 30 from "size".
    gui_test::Xml xml(R"(<edit id="e" x="10" y="10" size="30"/>)");
    gui::EditBox sized(xml.Root());
    EXPECT_EQ(sized.CaretRect().bottom - sized.CaretRect().top, 30);
}

} // namespace
} // namespace widget_test
