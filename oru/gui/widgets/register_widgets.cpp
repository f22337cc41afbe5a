// The fixed order in which the framework's widget kinds join the window
// factory. Each kind's line joins when its window is built.
#include "oru/gui/widgets/register_widgets.h"

#include "oru/gui/clickable_window.h"
#include "oru/gui/container.h"
#include "oru/gui/text.h"
#include "oru/gui/widgets/button.h"
#include "oru/gui/widgets/checkbox.h"
#include "oru/gui/widgets/edit_box.h"
#include "oru/gui/widgets/image.h"
#include "oru/gui/widgets/link.h"
#include "oru/gui/widgets/list_box.h"
#include "oru/gui/widgets/other_widgets.h"
#include "oru/gui/widgets/progress.h"
#include "oru/gui/widgets/slider.h"
#include "oru/gui/widgets/uni_button.h"
#include "oru/gui/widgets/uni_checkbox.h"
#include "oru/gui/widgets/user_list_box.h"
#include "oru/gui/window_factory.h"

namespace gui {

void RegisterWidgets()
{
    Container::Register();       // "container"
    Image::Register();           // "image"
    Text::Register();            // "text"
    Button::Register();          // "button"
    UniButton::Register();       // "unibutton"
    Progress::Register();        // "progress"
    Slider::Register();          // "slider"
    Checkbox::Register();        // "checkbox"
    UniCheckbox::Register();     // "unicheckbox"
    ClickableWindow::Register(); // "clickable"
    EditBox::Register();         // "edit", "editbox"
    ListBox::Register();         // "listbox"
    UserListBox::Register();     // "userlistbox"
    Link::Register();            // "link"
    EffectHolder::Register();    // "effect"
    ImageBox::Register();        // "imagebox"
    Number::Register();          // "number"
    DMesh::Register();           // "dmesh"
    TextBox::Register();         // "textbox"
    BoardEdit::Register();       // "boardedit", "board_edit"
    SpinBox::Register();         // "spinbox"
    ProgressButton::Register();  // "progress_button"
    PowerupButton::Register();   // "powerup_button", "powerupbutton"
}

} // namespace gui
