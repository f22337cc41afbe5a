// Maps effect element names to the creators of their kinds. Filled once at
// start-up by RegisterEffects; every effect tree loads its child elements
// through Create.
//
//   effects::Factory::Instance()->Register("effect", &effects::Effect::Create);
//   effects::Effect* e = effects::Factory::Instance()->Create(element);   // null: unknown name
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "oru/core/singleton.h"

class TiXmlElement;

namespace effects {

class Effect;

class Factory : public core::Singleton<Factory>
{
public:
    // Builds a new effect from the element; the caller owns it.
    using Creator = std::function<Effect*(const TiXmlElement*)>;

    Factory() = default;

    // The last registration of a name wins.
    void Register(const std::string& name, Creator creator);
    // The creator of the element's own name (exact, case-sensitive); null
    // without a message when no kind is registered under it.
    Effect* Create(const TiXmlElement* element) const;
    Effect* CreateByName(const TiXmlElement* element, const std::string& name) const;
    bool IsRegistered(const std::string& name) const { return creators.count(name) != 0; }
    // The registered names in the order they were first registered.
    const std::vector<std::string>& GetNames() const { return order; }

private:
    std::map<std::string, Creator> creators;
    std::vector<std::string> order;
};

// Registers every kind, in this order: "effect", "sound", then the kinds of
// effect_kinds.h ("particle_system", "particle_emitter", "emitter",
// "affine", "image", "random_runner", "text", "random_effect", "fly",
// "sprite", "boids"). Also creates the transform stack and the effect
// layer, so that they outlive whatever is created after start-up.
void RegisterEffects();

// The element's count attribute (fallback without one), cut to max with a log line naming
// the kind: counts come from data files and size lists and loops.
uint32_t ReadCount(const TiXmlElement* element, const char* name, uint32_t fallback, uint32_t max);

} // namespace effects
