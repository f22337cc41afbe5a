// A clickable window whose click toggles a truth value: the bound data
// context name ("value_key") or, unbound, the link's own value; raises
// "on_check" or "on_uncheck" before "on_click".
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/context.h"
#include "oru/gui/clickable_window.h"

class TiXmlElement;

namespace gui {

class CheckableWindow : public ClickableWindow, public core::Context::Link
{
public:
    explicit CheckableWindow(const TiXmlElement* element);
    CheckableWindow(const std::string& id, const math::Rect& rect);
    ~CheckableWindow() override = default;

    // checked := the value read as a truth value.
    void RefreshChecked();
    bool IsChecked() const { return checked != 0; }

protected:
    void OnClick(const math::Vector2& local) override;
    virtual void OnCheck() {}
    virtual void OnUncheck() {}

    // Mirrors the value at creation and after each click only; the value
    // changed elsewhere shows at the next click.
    int32_t checked = 0;
};

} // namespace gui
