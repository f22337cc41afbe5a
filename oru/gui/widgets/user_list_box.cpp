/*
 * Fills a list box with the profile names from the Users singleton and keeps it in step with them.
 * Each constructor registers the box as a listener on the profiles, and their notifications reach
 * OnUsersChanged through Notify; the destructor removes the box again. Selecting a row makes the
 * profile of that name current.
 */
#include "oru/gui/widgets/user_list_box.h"

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/gui/window_factory.h"
#include "settings/users.h"

namespace gui {
namespace {

Users* Profiles()
{
    return core::Singleton<Users>::Instance();
}

} // namespace

UserListBox::UserListBox(const TiXmlElement* element) : ListBox(element)
{
    Listen();
}

UserListBox::UserListBox(const std::string& window_id, const math::Rect& area,
                         const core::ptr<render::IFont>& list_font, float row_size)
    : ListBox(window_id, area, list_font, row_size)
{
    Listen();
}

UserListBox::~UserListBox()
{
    // Skipped once the Users singleton no longer exists, since there is then no listener list to
    // leave.
    if (core::Singleton<Users>::Exists())
        Profiles()->GetListeners().Remove(static_cast<core::Context::Link*>(this));
}

void UserListBox::Listen()
{
    Profiles()->GetListeners().Add(static_cast<core::Context::Link*>(this));
}

Window* UserListBox::Create(const TiXmlElement* element)
{
    UserListBox* list = new UserListBox(element);
    list->Refresh();
    return list;
}

void UserListBox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("userlistbox", &UserListBox::Create);
}

void UserListBox::Refresh()
{
    Clear();
    const std::vector<std::string> names = Profiles()->GetNames();
    core::Log* log = core::Singleton<core::Log>::Instance();
    log->Printf("userlist:");
    for (const std::string& name : names) {
        AddItem(name);
        log->Print(" " + name);
    }
    // The current profile's row is found by its name; with no current profile, nothing is selected
    // here.
    if (core::ptr<User> current = Profiles()->GetSelected())
        SelectByText(current->GetName());
}

void UserListBox::OnSelect()
{
    // A negative or out-of-range selection, such as no row chosen, changes no profile.
    if (selection >= 0 && size_t(selection) < items.size()) {
        const std::string name = items[size_t(selection)].text;
        Profiles()->Select(name);
    }
}

void UserListBox::OnUsersChanged()
{
    Clear();
    Refresh();
}

} // namespace gui
