#include "oru/gui/container.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/root_services.h"
#include "oru/gui/window_factory.h"

namespace gui {
namespace {

void ClearOverlay()
{
    if (RootServices* root = RootServices::Get())
        root->ClearOverlay();
}

} // namespace

Container::Container(const TiXmlElement* element) : Window(element)
{
    enabled = true;
    clip = true;
    if (element != nullptr)
        if (const char* text = element->Attribute("clip"))
            clip = core::ToBool(text);
    LoadChildren(element, false);
}

Container::Container(const std::string& id_, const math::Rect& rect_) : Window(id_, rect_)
{
    enabled = true;
    visible = true;
    clip = true;
}

Container::~Container()
{
    hovered.reset();
}

Window* Container::Create(const TiXmlElement* element)
{
    return new Container(element);
}

void Container::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("container", &Container::Create);
}

void Container::Draw()
{
    if (visible)
        Window::Draw();
}

void Container::Update()
{
    if (enabled)
        Window::Update();
}

// Every window whose code runs below is held by a local handle for the
// length of the call: a handler may load a screen, which clears the tree
// and resets hovered.
void Container::Leave(const core::ptr<Window>& child)
{
    const core::ptr<Window> held = child;
    held->HandleEvent(Event(Event::MouseLeave));
    held->CallHandler("on_mouse_leave");
}

void Container::Enter(const core::ptr<Window>& child)
{
    const core::ptr<Window> held = child;
    held->HandleEvent(Event(Event::MouseEnter));
    held->CallHandler("on_mouse_enter");
}

void Container::DropHover()
{
    const core::ptr<Window> old = hovered;
    Leave(old);
    hovered.reset();
    ClearOverlay();
    tooltip.reset();
}

void Container::HandleEvent(const Event& event)
{
    const math::Vector2 local(event.pos.x - rect.left, event.pos.y - rect.top);
    switch (event.type) {
    case Event::MouseEnter:
        // The children learn of the pointer from the MouseMove that follows.
        break;
    case Event::MouseLeave:
        if (hovered)
            DropHover();
        break;
    case Event::MouseMove:
        MouseMove(event, local);
        break;
    case Event::MouseDown:
        if (const core::ptr<Window> target = hovered) {
            target->HandleEvent(Event(Event::MouseDown, event.code, local));
            if (target->capture_request)
                if (RootServices* root = RootServices::Get())
                    root->SetCapture(target, screen_rect);
        }
        break;
    case Event::MouseUp:
        if (const core::ptr<Window> target = hovered)
            target->HandleEvent(Event(Event::MouseUp, event.code, local));
        break;
    default:
        // Keys, characters and unknown types go on unchanged.
        if (const core::ptr<Window> target = hovered)
            target->HandleEvent(event);
        break;
    }
}

void Container::MouseMove(const Event& event, const math::Vector2& local)
{
    const core::ptr<Window> hit = children.HitTest(local);
    if (!hit) {
        if (hovered)
            DropHover();
        return;
    }
    if (!hovered) {
        hovered = hit;
        Enter(hit);
    } else if (hovered != hit) {
        Leave(hovered);
        hovered = hit;
        Enter(hit);
    }
    hit->HandleEvent(Event(Event::MouseMove, event.code, local, event.pos2));
    // The hit child decided first; its tooltip slot now holds the tooltip
    // of the deepest window under the pointer.
    const core::ptr<Window> tip = hit->enabled ? hit->tooltip : hit->disabled_tooltip;
    if (tip) {
        // An anchored tooltip is placed by the window it belongs to: here,
        // where that window is the hit child itself, not a container that
        // passes on the tooltip of a window inside it (the containers above
        // leave the place as it is).
        const auto* inner = dynamic_cast<const Container*>(hit.get());
        if (tip->anchored && !(inner != nullptr && inner->hovered)) {
            const float left = event.pos2.x - local.x + hit->rect.left;
            const float top = event.pos2.y - local.y + hit->rect.top;
            tip->rect.MoveTo(left + tip->anchor_offset.x, top + tip->anchor_offset.y);
        }
        if (RootServices* root = RootServices::Get())
            root->SetOverlay(tip, event.pos2);
        tooltip = tip;
    } else {
        ClearOverlay();
        tooltip.reset();
    }
}

} // namespace gui
