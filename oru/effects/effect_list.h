// A list of running effect trees: each tree added is started, then updated
// and drawn in order every frame, and dropped at the first update after
// which it is no longer alive. Appending during a walk is safe and the new
// entry is visited in the same walk.
//
//   core::ptr<effects::Effect> held = list.Add(core::ptr<effects::Effect>(proto->Clone()));
//   list.Update(); list.Draw();
#pragma once

#include <cstddef>
#include <list>

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/math/vector2.h"

namespace effects {

class EffectList
{
public:
    EffectList();
    virtual ~EffectList();

    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Starts the effect with the list's silent flag and appends it; an
    // empty handle is ignored. Returns a handle to the effect.
    core::ptr<Effect> Add(const core::ptr<Effect>& effect);
    void AddEffect(const core::ptr<Effect>& effect);
    // Updates every entry, then drops the dead ones (see the class comment).
    void Update();
    void Draw();
    void SetSilent(bool flag) { silent = flag; }
    bool IsSilent() const { return silent; }
    size_t Count() const;

protected:
    std::list<core::ptr<Effect>> effects;   // order of addition
    bool silent = false;
};

// Operations on handles that may be empty.
void SetEffectPosition(const core::ptr<Effect>& effect, const math::Vector2& point);
void StopEffect(const core::ptr<Effect>& effect);
// False for an empty handle.
bool IsEffectAlive(const core::ptr<Effect>& effect);
// Stops what held holds, then makes held share next's effect.
void StopAndAssign(core::ptr<Effect>& held, const core::ptr<Effect>& next);

} // namespace effects
