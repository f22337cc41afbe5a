// The user list box: rows from the profile registry with the current
// profile selected, a click that makes a profile current, and a rebuild on
// every change of the registry, whoever made it.
#include "oru/gui/widgets/user_list_box.h"
#include "oru/render/font_manager.h"

#include "tests/oru/gui/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// The registry starts with Anna and Bob, with Bob current, as the selection of 1 shows.
class UserListBoxTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The registry's file goes into the scratch folder.
        Users::SetFileName((folder.Path() / "users.dat").string());
        Profiles()->Add(core::ptr<User>(new User("Anna")));
        Profiles()->Add(core::ptr<User>(new User("Bob")));
        // The font is fetched here in SetUp, ahead of the log.Clear that the tests run before
        // making a list.
        core::Singleton<render::FontManager>::Instance()->Get("block.xml");
    }

    // The log lines of a listing (the registry's own file lines left out).
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> out;
        for (const std::string& line : log.Lines())
            if (line.rfind("Users::GetNames", 0) == 0 || line == "userlist:" || line.rfind(" ", 0) == 0)
                out.push_back(line);
        return out;
    }

    Users* Profiles() { return core::Singleton<Users>::Instance(); }

    core::ptr<gui::UserListBox> MakeList()
    {
        // Rows are 20 high from y 100, so row n spans 100 + 20n to 120 + 20n; on_change runs
        // "picked".
        return Make<gui::UserListBox>(R"(<userlistbox id="users" x="0" y="100" w="200" h="100" size="20"
            font="block.xml"><handlers><handler name="on_change" code="picked"/></handlers></userlistbox>)");
    }

    static std::vector<std::string> Texts(const gui::ListBox& list)
    {
        std::vector<std::string> out;
        for (const gui::ListBox::Item& item : list.GetItems())
            out.push_back(item.text);
        return out;
    }

    static gui::Event ReleaseOnRow(int row)
    {
        // Only a release, at x 10 and the middle of the row; for row 0 that is y 110.
        return gui::Event(gui::Event::MouseUp, 0, math::Vector2(10, 100 + 20 * row + 10));
    }

    // The log of one rebuild: the names query, then the header, then one indented line per name.
    const std::vector<std::string> kListing = {"Users::GetNames 2 names", "userlist:", " Anna", " Bob"};
};

TEST_F(UserListBoxTest, CreationListsTheProfilesAndSelectsTheCurrentOne)
{
    log.Clear();
    core::ptr<gui::UserListBox> list = MakeList();
    EXPECT_EQ(log.Lines(), kListing);  // the whole log
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(UserListBoxTest, ClickingAnotherRowMakesItCurrentAndRebuildsTheList)
{
    core::ptr<gui::UserListBox> list = MakeList();
    // Hovers row 0 at y 110, so the test can check that the rebuild resets the hover.
    list->HandleEvent(gui::Event(gui::Event::MouseMove, math::Vector2(10, 110), math::Vector2(10, 110)));
    EXPECT_EQ(list->GetHover(), 0);
    log.Clear();
    // Anna becomes current. The registry's change rebuilds the list, which selects row 0 and
    // clears the hover, and on_change reports the name.
    list->HandleEvent(ReleaseOnRow(0));
    EXPECT_EQ(Profiles()->GetSelected()->GetName(), "Anna");
    EXPECT_EQ(Listing(), kListing);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(list->GetHover(), -1) << "a rebuild clears the hover";
    ASSERT_FALSE(engine.log.empty());
    EXPECT_EQ(engine.log.back(), "eval:picked $value=Anna");

    // The current profile's row: no rebuild, but on_change all the same.
    const uint32_t generation = Profiles()->GetGeneration();
    log.Clear();
    // Row 0 is already current, so nothing is logged and the generation is unchanged. Yet
    // on_change fires again, making two reports in all.
    list->HandleEvent(ReleaseOnRow(0));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Profiles()->GetGeneration(), generation);
    EXPECT_EQ(engine.log.back(), "eval:picked $value=Anna");
    EXPECT_EQ(engine.log.size(), 2u);
}

TEST_F(UserListBoxTest, ChangesMadeElsewhereRebuildTheList)
{
    core::ptr<gui::UserListBox> list = MakeList();
    // The registry makes the added profile current; the list follows without being told and
    // selects row 2.
    Profiles()->Add(core::ptr<User>(new User("Cid")));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Anna", "Bob", "Cid"}));
    EXPECT_EQ(list->GetSelection(), 2);

    Profiles()->Select("Anna");
    // Deleting the current Anna makes Bob, the first one remaining, current, so row 0 is selected.
    Profiles()->Delete("Anna");  // the first remaining one becomes current
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(list->GetSelection(), 0);

    Profiles()->Delete("Bob");
    Profiles()->Delete("Cid");
    // With no profiles there are no rows and the selection is -1.
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST_F(UserListBoxTest, ADestroyedListNoLongerListens)
{
    core::ptr<gui::UserListBox> list = MakeList();
    // Once destroyed, the list must not react: an Add logs no "userlist:" header.
    list.reset();
    log.Clear();
    Profiles()->Add(core::ptr<User>(new User("Cid")));
    EXPECT_FALSE(log.Contains("userlist:"));
}

TEST_F(UserListBoxTest, ABoundNameRebuildsTheListToo)
{
    core::ptr<gui::UserListBox> list = Make<gui::UserListBox>(
        R"(<userlistbox id="users" x="0" y="0" w="200" h="100" size="20" font="block.xml" value_key="who"/>)");
    // After being cleared by hand, the list is rebuilt by a write to its bound name "who",
    // whatever the value.
    list->Clear();
    Context()->Set("who", Value(std::string("x")));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Anna", "Bob"}));
}

} // namespace
} // namespace widget_test
