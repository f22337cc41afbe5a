// The pointer state machine that buttons, links and check boxes share: the
// pointer over the window, the left button pressed on it, and a press
// followed by a release on it as a click with the script event "on_click".
// Alone (tag "clickable") it is an invisible click area.
#pragma once

#include <cstdint>
#include <string>

#include "oru/gui/drawable_window.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace gui {

class ClickableWindow : public DrawableWindow
{
public:
    enum State : int32_t { kNormal = 0, kHover = 1, kPressed = 2 };

    explicit ClickableWindow(const TiXmlElement* element);
    ClickableWindow(const std::string& id, const math::Rect& rect);
    ~ClickableWindow() override = default;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void HandleEvent(const Event& event) override;

    int32_t GetState() const { return state; }

protected:
    // Each with the pointer in the window's own frame.
    virtual void OnClick(const math::Vector2& /*local*/) {}
    virtual void OnMouseDown(const math::Vector2& /*local*/, const Event& /*event*/) {}
    virtual void OnMouseUp(const math::Vector2& /*local*/) {}
    // Just before `state` is assigned, also when it keeps its value.
    virtual void OnStateChange() {}

    int32_t state = kNormal;

private:
    void SetState(int32_t value);
};

} // namespace gui
