/*
 * Makes a check box whose looks are child containers read from the element: three pointer-state
 * looks, of which one is shown at a time, and a checkmark container shown while checked. Update
 * compares the pointer state and the checked flag with the values it last applied, and touches
 * visibility only on a change. The checkmark is handled apart from the three state looks.
 */
#include "oru/gui/widgets/uni_checkbox.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/gui/container.h"
#include "oru/gui/window_factory.h"

namespace gui {
namespace {

const char* const kCheckLookNames[4] = {"default", "active", "pressed", "checkmark"};

} // namespace

UniCheckbox::UniCheckbox(const TiXmlElement* element) : CheckableWindow(element)
{
    shown_checked = 0;
    Load(element);
}

// Builds no looks, so every Show call on a box made this way does nothing until Load is called.
UniCheckbox::UniCheckbox(const std::string& window_id, const math::Rect& area) : CheckableWindow(window_id, area)
{
    shown_state = 0;
}

UniCheckbox::~UniCheckbox() = default;

Window* UniCheckbox::Create(const TiXmlElement* element)
{
    return new UniCheckbox(element);
}

void UniCheckbox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("unicheckbox", &UniCheckbox::Create);
}

void UniCheckbox::Load(const TiXmlElement* element)
{
    shown_state = 0;
    for (int look = 0; look < 4; ++look) {
        const TiXmlElement* child = element->FirstChildElement(kCheckLookNames[look]);
        if (child == nullptr)
            continue;
        core::ptr<Window> container(new Container(child));
        container->id = kCheckLookNames[look];
        container->visible = look == kDefault;
        AddChild(container);
        looks[size_t(look)] = container;
    }
}

void UniCheckbox::Show(int look, bool shown)
{
    if (const core::ptr<Window>& container = looks[size_t(look)])
        container->visible = shown;
}

void UniCheckbox::Update()
{
    if (state != shown_state) {
        // Only the three pointer-state looks are switched here; the checkmark keeps its own
        // visibility.
        for (int look = kDefault; look <= kPressedLook; ++look)
            Show(look, look == state);
        shown_state = state;
    }
    if (checked != shown_checked) {
        // Only a checked value of exactly 1 shows the checkmark.
        Show(kCheckmark, checked == 1);
        shown_checked = checked;
    }
}

} // namespace gui
