#include "oru/effects/random_effect.h"

#include <tinyxml.h>

#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"

namespace effects {

RandomEffect::RandomEffect(const TiXmlElement* element) : RandomSpawner(element)
{
    if (const char* text = element->Attribute("no_move"))
        noMove = core::ToBool(text);
    if (const TiXmlElement* list = element->FirstChildElement("running_effects"))
        for (const TiXmlElement* child = list->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            if (Effect* entry = Factory::Instance()->Create(child))
                entries.push_back(core::ptr<Effect>(entry));
}

RandomEffect::~RandomEffect() = default;

Effect* RandomEffect::Clone() const
{
    auto* clone = new RandomEffect();
    CopyScheduleTo(*clone);
    clone->noMove = noMove;
    clone->entries = entries;
    return clone;
}

void RandomEffect::Spawn()
{
    SpawnCopies();
    CountCycle();
}

void RandomEffect::SpawnCopies()
{
    AddCopies(true);
}

void RandomEffect::AddCopies(bool startCopies)
{
    // An empty list has nothing to copy; the tick still counts.
    if (entries.empty())
        return;
    core::Random& random = *core::Singleton<core::Random>::Instance();
    for (uint32_t i = 0; i < count; ++i) {
        const int index = random.RangeInt(0, int(entries.size()) - 1);
        Effect* copy = entries[size_t(index)]->Clone();
        if (!noMove)
            copy->SetPosition(position);
        if (startCopies)
            copy->Start(false);
        AddChild(copy);
    }
}

void RandomEffect::OnStart()
{
    StartSchedule();
    // Start goes on to start every child, so the copies made here are left
    // for it: started twice, a sound would play twice and an emitter emit
    // twice.
    AddCopies(false);
    CountCycle();
}

Effect* RandomEffect::Create(const TiXmlElement* element)
{
    return new RandomEffect(element);
}

void RegisterRandomEffect()
{
    Factory::Instance()->Register("random_effect", &RandomEffect::Create);
}

}  // namespace effects
