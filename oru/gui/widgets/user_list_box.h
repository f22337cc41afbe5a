// The list of player profiles (tag "userlistbox"): a list box whose rows are
// the profile names in stored order, with the current profile's row
// selected. Clicking a row makes that profile current, and the list is
// rebuilt whenever the profiles change, whoever changed them.
#pragma once

#include <string>

#include "oru/gui/widgets/list_box.h"

class TiXmlElement;

namespace gui {

class UserListBox : public ListBox
{
public:
    explicit UserListBox(const TiXmlElement* element);
    // Does not fill the rows.
    UserListBox(const std::string& id, const math::Rect& rect, const core::ptr<render::IFont>& font, float size);
    ~UserListBox() override;

    // Built and filled.
    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Refresh();
    void OnSelect() override;
    virtual void OnUsersChanged();
    // The profiles (and a bound name, when given) changed.
    void Notify() override { OnUsersChanged(); }

private:
    void Listen();
};

} // namespace gui
