/*
 * Makes a clickable window whose looks are child containers built from the element's "default",
 * "active", "pressed" and "disabled" children. Each frame it shows the one that matches its
 * enabled flag and pointer state. Load builds the containers and records them in looks by index.
 * Update compares the enabled flag and state with the values it last applied, and changes
 * visibility only when they differ.
 */
#include "oru/gui/widgets/uni_button.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/gui/container.h"
#include "oru/gui/window_factory.h"

namespace gui {
namespace {

const char* const kLookNames[4] = {"default", "active", "pressed", "disabled"};

} // namespace

UniButton::UniButton(const TiXmlElement* element) : ClickableWindow(element)
{
    Load(element);
}

UniButton::~UniButton() = default;

Window* UniButton::Create(const TiXmlElement* element)
{
    return new UniButton(element);
}

void UniButton::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("unibutton", &UniButton::Create);
}

void UniButton::Load(const TiXmlElement* element)
{
    // The element's other children are built first, so the look containers are added after them.
    LoadChildren(element, false);
    last_state = kNormal;
    last_enabled = true;
    for (int look = 0; look < 4; ++look) {
        const TiXmlElement* child = element->FirstChildElement(kLookNames[look]);
        if (child == nullptr)
            continue;
        core::ptr<Window> container(new Container(child));
        container->id = kLookNames[look];
        container->visible = look == kDefault;
        AddChild(container);
        looks[size_t(look)] = container;
    }
}

void UniButton::Show(int look, bool shown)
{
    if (const core::ptr<Window>& container = looks[size_t(look)])
        container->visible = shown;
}

void UniButton::Update()
{
    bool switch_look = false;
    // On the frame the button turns disabled, only the disabled look is shown and the children are
    // not updated. On the frame it turns enabled again, switch_look forces the pointer-state look
    // to be reapplied even if the state did not change.
    if (enabled != last_enabled) {
        last_enabled = enabled;
        if (!enabled) {
            Show(kDisabled, true);
            Show(kActive, false);
            Show(kPressedLook, false);
            Show(kDefault, false);
            return;
        }
        Show(kDisabled, false);
        switch_look = true;
    }
    if (enabled && (state != last_state || switch_look)) {
        // The pointer state is compared with the look index directly, so each state shows the look
        // bearing its own number.
        for (int look = 0; look < 4; ++look)
            Show(look, look == state);
        last_state = state;
    }
    children.UpdateChildren();
}

} // namespace gui
