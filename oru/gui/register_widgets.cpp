// The fixed order in which the framework's widget kinds join the window
// factory. Each kind's line joins when its window is built.
#include "oru/gui/clickable_window.h"
#include "oru/gui/container.h"
#include "oru/gui/other_widgets.h"
#include "oru/gui/text.h"
#include "oru/gui/window_factory.h"

namespace gui {

void RegisterWidgets()
{
    Container::Register();       // "container"
    // "image" comes here with its window.
    Text::Register();            // "text"
    // "button", "unibutton", "progress", "slider", "checkbox" and
    // "unicheckbox" come here, in this order, with their windows.
    ClickableWindow::Register(); // "clickable"
    // "edit"/"editbox", "listbox", "userlistbox" and "link" come here, in
    // this order, with their windows.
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
