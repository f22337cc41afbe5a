// A clickable window whose look in each state is made of windows (tag
// "unibutton"): the child containers "default", "active", "pressed" and
// "disabled", of which it shows the one matching its pointer state and its
// enabled flag.
#pragma once

#include <array>
#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"

class TiXmlElement;

namespace gui {

class UniButton : public ClickableWindow
{
public:
    enum Look { kDefault = 0, kActive = 1, kPressedLook = 2, kDisabled = 3 };

    explicit UniButton(const TiXmlElement* element);
    ~UniButton() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Update() override;

    // The state container of the look; empty when the element had none.
    const core::ptr<Window>& GetLook(int look) const { return looks[size_t(look)]; }

protected:
    bool last_enabled = true;
    int32_t last_state = kNormal;

private:
    void Load(const TiXmlElement* element);
    void Show(int look, bool shown);

    // Kept by handle, so an ordinary child that happens to bear a state's
    // name is never taken for the state container.
    std::array<core::ptr<Window>, 4> looks;
};

} // namespace gui
