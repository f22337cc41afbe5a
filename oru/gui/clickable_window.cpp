/*
 * Runs the pointer state machine: enter moves to hover, leave moves to normal, a left press moves
 * to pressed, and a left release while still pressed counts as a click. Every change goes through
 * SetState, so subclasses hear of it first.
 */
#include "oru/gui/clickable_window.h"

#include "oru/core/singleton.h"
#include "oru/gui/event.h"
#include "oru/gui/window_factory.h"

namespace gui {

ClickableWindow::ClickableWindow(const TiXmlElement* element) : DrawableWindow(element)
{
    state = kNormal;
    enabled = true;
}

ClickableWindow::ClickableWindow(const std::string& id, const math::Rect& rect) : DrawableWindow(id, rect)
{
    state = kNormal;
    enabled = true;
}

Window* ClickableWindow::Create(const TiXmlElement* element)
{
    return new ClickableWindow(element);
}

void ClickableWindow::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("clickable", &ClickableWindow::Create);
}

void ClickableWindow::SetState(int32_t value)
{
    // The hook runs before the assignment, so GetState still returns the old state during it.
    OnStateChange();
    state = value;
}

void ClickableWindow::HandleEvent(const Event& event)
{
    const math::Vector2 local(event.pos.x - rect.left, event.pos.y - rect.top);
    switch (event.type) {
    case Event::MouseEnter:
        // Leave always resets to normal, so a press that leaves and comes back shows hover, and
        // its release does not click.
        if (state != kPressed)
            SetState(kHover);
        break;
    case Event::MouseLeave:
        SetState(kNormal);
        break;
    case Event::MouseDown:
        // A disabled window is reached only to show its disabled tooltip:
        // it takes no press, so a disabled button never acts.
        if (!enabled)
            break;
        if (event.code == 0)
            SetState(kPressed);
        OnMouseDown(local, event);
        break;
    case Event::MouseUp:
        // Only the left button (code 0) counts. OnMouseUp runs on every enabled left release, the
        // click only when the press began here and was not lost.
        if (!enabled || event.code != 0)
            break;
        OnMouseUp(local);
        if (state == kPressed) {
            SetState(kHover);
            OnClick(local);
            CallHandler("on_click");
        }
        break;
    default:
        break;
    }
}

} // namespace gui
