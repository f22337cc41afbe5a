/*
 * Toggles a bound truth value on each click and keeps `checked` as a 0/1 copy of it. The XML
 * constructor reads the value once, while the id constructor starts unchecked without reading it.
 */
#include "oru/gui/checkable_window.h"

namespace gui {

CheckableWindow::CheckableWindow(const TiXmlElement* element)
    : ClickableWindow(element), core::Context::Link(element)
{
    checked = 0;
    enabled = true;
    RefreshChecked();
}

CheckableWindow::CheckableWindow(const std::string& id, const math::Rect& rect) : ClickableWindow(id, rect)
{
    checked = 0;
    enabled = true;
}

void CheckableWindow::RefreshChecked()
{
    checked = GetValue().ToBool() ? 1 : 0;
}

void CheckableWindow::OnClick(const math::Vector2& /*local*/)
{
    // Reads the value itself, not `checked`, so a change made elsewhere still decides which way
    // the click goes.
    if (!GetValue().ToBool()) {
        checked = 1;
        SetValue(Value(true));
        OnCheck();
        CallHandler("on_check");
    } else {
        checked = 0;
        SetValue(Value(false));
        OnUncheck();
        CallHandler("on_uncheck");
    }
}

} // namespace gui
