// A visual effect placed in a screen as a window (tag "effect"): the
// element's children describe the effect in the effect factory's words. It
// starts, sounds included, when the window is built, at the centre of the
// window's rectangle, and runs as long as its parts live.
#pragma once

#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"

class TiXmlElement;

namespace effects {
class Effect;
}

namespace gui {

class EffectHolder : public DrawableWindow
{
public:
    explicit EffectHolder(const TiXmlElement* element);
    ~EffectHolder() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    // Only the effect: no children, no "on_update", no state transition.
    void Update() override;
    // The effect inside the window's detail range, without the drawing
    // bracket: it draws in the parent's frame.
    void Draw() override;

    const core::ptr<effects::Effect>& GetEffect() const { return effect; }

private:
    core::ptr<effects::Effect> effect;
};

} // namespace gui
