// The check box whose looks are windows (tag "unicheckbox"): the child
// containers "default", "active" and "pressed", one shown by the pointer
// state, and "checkmark", shown while checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/checkable_window.h"

class TiXmlElement;

namespace gui {

class UniCheckbox : public CheckableWindow
{
public:
    enum Look { kDefault = 0, kActive = 1, kPressedLook = 2, kCheckmark = 3 };

    explicit UniCheckbox(const TiXmlElement* element);
    UniCheckbox(const std::string& id, const math::Rect& rect);
    ~UniCheckbox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Load(const TiXmlElement* element);
    // Applies the pointer state and the checked flag to the children's
    // visibility; updates nothing else.
    void Update() override;

    const core::ptr<Window>& GetLook(int look) const { return looks[size_t(look)]; }

protected:
    int32_t shown_state = 0;
    int32_t shown_checked = 0;

private:
    void Show(int look, bool shown);

    // Kept by handle, so an ordinary child bearing a look's name is never
    // taken for it.
    std::array<core::ptr<Window>, 4> looks;
};

} // namespace gui
