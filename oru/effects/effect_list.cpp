#include "oru/effects/effect_list.h"

#include <algorithm>
#include <vector>

namespace effects {

EffectList::EffectList() = default;

EffectList::~EffectList()
{
    while (!effects.empty())
        effects.pop_front();
}

core::ptr<Effect> EffectList::Add(const core::ptr<Effect>& effect)
{
    if (!effect)
        return effect;
    effect->Start(silent);
    effects.push_back(effect);
    return effect;
}

void EffectList::AddEffect(const core::ptr<Effect>& effect)
{
    Add(effect);
}

void EffectList::Update()
{
    // A linked list keeps its nodes in place while entries are appended, so
    // an effect added during the walk is updated in the same pass. Entries
    // are only removed after the walk.
    std::vector<core::ptr<Effect>> dead;
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        core::ptr<Effect> effect = *it;
        effect->Update();
        if (!effect->IsAlive())
            dead.push_back(effect);
    }
    for (core::ptr<Effect>& gone : dead) {
        auto it = std::find(effects.begin(), effects.end(), gone);
        if (it != effects.end())
            effects.erase(it);
        gone.reset();
    }
}

void EffectList::Draw()
{
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        core::ptr<Effect> effect = *it;
        effect->Draw();
    }
}

size_t EffectList::Count() const
{
    return effects.size();
}

void SetEffectPosition(const core::ptr<Effect>& effect, const math::Vector2& point)
{
    if (effect)
        effect->SetPosition(point);
}

void StopEffect(const core::ptr<Effect>& effect)
{
    if (effect)
        effect->Stop();
}

bool IsEffectAlive(const core::ptr<Effect>& effect)
{
    return effect && effect->IsAlive();
}

void StopAndAssign(core::ptr<Effect>& held, const core::ptr<Effect>& next)
{
    StopEffect(held);
    held = next;
}

} // namespace effects
