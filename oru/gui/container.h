// The window that groups other windows (screen panels, tooltips, the state
// children of uni-buttons, the root) and routes the pointer to them: it
// finds the child under the pointer, tells children when the pointer enters
// and leaves them, passes moves, presses and releases down in their own
// coordinates, grants the mouse capture to a child that asks for it and
// picks the tooltip of the deepest window under the pointer.
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/window.h"

class TiXmlElement;

namespace gui {

class Container : public Window
{
public:
    // Common attributes ("on_init" runs there, before any child exists),
    // enabled, clip unless "clip" says otherwise, then the children.
    explicit Container(const TiXmlElement* element);
    // Enabled, visible and clipping.
    Container(const std::string& id, const math::Rect& rect);
    ~Container() override;

    static Window* Create(const TiXmlElement* element);
    // The tag "container".
    static void Register();

    // Only while visible.
    void Draw() override;
    // Only while enabled.
    void Update() override;
    // The pointer dispatch; also the root window's.
    void HandleEvent(const Event& event) override;

    // The child that the last MouseMove found under the pointer.
    core::ptr<Window> hovered;

private:
    // MouseLeave and its "on_mouse_leave" handler, to the child.
    static void Leave(const core::ptr<Window>& child);
    // MouseEnter and its "on_mouse_enter" handler, to the child.
    static void Enter(const core::ptr<Window>& child);
    // The pointer left the hovered child: no hover, no tooltip.
    void DropHover();
    void MouseMove(const Event& event, const math::Vector2& local);
};

} // namespace gui
