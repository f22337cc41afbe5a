#include "oru/effects/random_effect.h"

#include <tinyxml.h>

#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"

namespace effects {

RandomEffect::RandomEffect(const TiXmlElement* element) : Effect(element)
{
    if (const char* text = element->Attribute("loop"))
        loop = core::ToBool(text);
    if (const char* text = element->Attribute("no_move"))
        noMove = core::ToBool(text);
    if (const char* text = element->Attribute("period"))
        period = core::ToUInt(text);
    count = ReadCount(element, "count", count, kMaxCount);
    if (const char* text = element->Attribute("cycles_count"))
        cyclesCount = core::ToUInt(text);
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
    clone->position = position;
    clone->running = running;
    clone->loop = loop;
    clone->period = period;
    clone->count = count;
    clone->cyclesCount = cyclesCount;
    clone->cycles = cycles;
    clone->timer = timer;
    clone->noMove = noMove;
    clone->entries = entries;
    return clone;
}

Effect* RandomEffect::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void RandomEffect::Spawn()
{
    Spawn(true);
}

void RandomEffect::Spawn(bool startCopies)
{
    // An empty list has nothing to copy; the tick still counts.
    if (!entries.empty()) {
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
    ++cycles;
    if (cycles >= cyclesCount && !loop)
        running = false;
}

void RandomEffect::OnStart()
{
    running = true;
    timer.period = period;
    cycles = 0;
    timer.Reset(0);
    // Start goes on to start every child, so the copies made here are left
    // for it: started twice, a sound would play twice and an emitter emit
    // twice.
    Spawn(false);
}

void RandomEffect::UpdateAt(uint32_t time)
{
    if (running && timer.Tick(0))
        Spawn();
    Effect::UpdateAt(time);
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
