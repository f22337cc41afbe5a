/*
 * Maps element names to creator functions and keeps the order in which names were first
 * registered. Create dispatches on an element's tag name. ReadCount reads a bounded count
 * attribute for the effect kinds. RegisterEffects makes the singletons and registers every kind.
 */
#include "oru/effects/factory.h"

#include <algorithm>

#include <tinyxml.h>

#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_kinds.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/sound_effect.h"
#include "oru/effects/transform_stack.h"

namespace effects {

void Factory::Register(const std::string& name, Creator creator)
{
    // A name registered again keeps its first place in order, but its creator is replaced.
    if (std::find(order.begin(), order.end(), name) == order.end())
        order.push_back(name);
    // The erase is needed because emplace does not overwrite an existing key.
    creators.erase(name);
    creators.emplace(name, std::move(creator));
}

Effect* Factory::Create(const TiXmlElement* element) const
{
    if (element == nullptr)
        return nullptr;
    return CreateByName(element, element->ValueStr());
}

Effect* Factory::CreateByName(const TiXmlElement* element, const std::string& name) const
{
    auto it = creators.find(name);
    // An unknown name or an empty creator gives null, which LoadChildren skips.
    if (it == creators.end() || !it->second)
        return nullptr;
    return it->second(element);
}

uint32_t ReadCount(const TiXmlElement* element, const char* name, uint32_t fallback, uint32_t max)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return fallback;
    const uint32_t count = core::ToUInt(text);
    // For example, count="5000" with max 1000 is logged and returns 1000. An absent attribute
    // returns the fallback without logging.
    if (count <= max)
        return count;
    core::Singleton<core::Log>::Instance()->Printf("Effect %s: %s %u is more than %u, cut to it",
                                                   element->Value(), name, count, max);
    return max;
}

void RegisterEffects()
{
    // Made now, at start-up, so that they are destroyed after the windows
    // and boards that hold effects.
    TransformStack::Instance();
    EffectLayer::Instance();

    // The container is registered first, then the sound kind, then the drawing and moving kinds. A
    // later kind registered under a name already used would replace its creator.
    RegisterEffect();
    RegisterSoundEffect();
    RegisterEffectKinds();
}

} // namespace effects
