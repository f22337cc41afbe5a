// The global effect list drawn over every window, with at most one effect
// that follows the mouse pointer.
//
//   effects::EffectLayer::Instance()->Add(core::ptr<effects::Effect>(proto->Clone()));
//   effects::EffectLayer::Instance()->StartMouseEffect(glow);
#pragma once

#include "oru/core/singleton.h"
#include "oru/effects/effect_list.h"

namespace effects {

class EffectLayer : public EffectList, public core::Singleton<EffectLayer>
{
public:
    EffectLayer();
    // Releases the mouse effect, then the list.
    ~EffectLayer() override;

    using core::Singleton<EffectLayer>::Instance;

    // Stops the previous mouse effect (it stays in the list until it dies),
    // adds the new one, holds it and moves it to the pointer.
    void StartMouseEffect(const core::ptr<Effect>& effect);
    // Stops the mouse effect, which stays held.
    void StopMouseEffect();
    // Moves the mouse effect to the pointer, then updates the list.
    void UpdateWithMouse();
    // When holder is given, StopAndAssign on it with the effect; then
    // AddEffect.
    void ReplaceEffect(const core::ptr<Effect>& effect, core::ptr<Effect>* holder);
    const core::ptr<Effect>& GetMouseEffect() const { return mouse_effect; }

private:
    core::ptr<Effect> mouse_effect;
};

} // namespace effects
