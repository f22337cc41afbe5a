/*
 * Adds mouse tracking to the global effect list. The layer holds one extra handle to the effect
 * that follows the pointer. StartMouseEffect adds that effect to the list, and UpdateWithMouse
 * moves it to the pointer before each update.
 */
#include "oru/effects/effect_layer.h"

#include "oru/core/log.h"
#include "oru/input/mouse.h"

namespace effects {

EffectLayer::EffectLayer() = default;

EffectLayer::~EffectLayer()
{
    mouse_effect.reset();
}

void EffectLayer::StartMouseEffect(const core::ptr<Effect>& effect)
{
    // If the new effect is the one already held, it is stopped and then started again by Add. An
    // empty handle is ignored by Add and leaves the layer with no mouse effect.
    StopEffect(mouse_effect);
    Add(effect);
    mouse_effect = effect;
    // The effect is started before it is moved, so its Start runs at its previous position.
    SetEffectPosition(mouse_effect, core::Singleton<input::Mouse>::Instance()->GetPosition());
    core::Singleton<core::Log>::Instance()->Printf("STTARTING MOUSE EFFECT");
}

void EffectLayer::StopMouseEffect()
{
    StopEffect(mouse_effect);
    core::Singleton<core::Log>::Instance()->Printf("STOPPING MOUSE EFFECT");
}

void EffectLayer::UpdateWithMouse()
{
    // A stopped mouse effect is still held, so it keeps following the pointer while it lives.
    if (mouse_effect)
        mouse_effect->SetPosition(core::Singleton<input::Mouse>::Instance()->GetPosition());
    Update();
}

void EffectLayer::ReplaceEffect(const core::ptr<Effect>& effect, core::ptr<Effect>* holder)
{
    // With no holder this is just AddEffect.
    if (holder != nullptr)
        StopAndAssign(*holder, effect);
    AddEffect(effect);
}

} // namespace effects
