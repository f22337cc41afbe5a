/*
 * Holds the schedule shared by the random spawners: the constructor reads its settings,
 * StartSchedule arms the timer, and UpdateAt lets each real-time tick call the subclass's
 * SpawnCopies and then CountCycle.
 */
#include "oru/effects/random_spawner.h"

#include <tinyxml.h>

#include "oru/core/text.h"
#include "oru/effects/factory.h"

namespace effects {

RandomSpawner::RandomSpawner(const TiXmlElement* element) : Effect(element)
{
    if (const char* text = element->Attribute("loop"))
        loop = core::ToBool(text);
    if (const char* text = element->Attribute("period"))
        period = core::ToUInt(text);
    count = ReadCount(element, "count", count, kMaxCount);
    if (const char* text = element->Attribute("cycles_count"))
        cyclesCount = core::ToUInt(text);
}

Effect* RandomSpawner::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void RandomSpawner::CopyScheduleTo(RandomSpawner& clone) const
{
    clone.position = position;
    clone.running = running;
    clone.loop = loop;
    clone.period = period;
    clone.count = count;
    clone.cyclesCount = cyclesCount;
    clone.cycles = cycles;
    // The timer is copied too, so the clone's next tick falls when the original's would.
    clone.timer = timer;
}

void RandomSpawner::StartSchedule()
{
    running = true;
    cycles = 0;
    timer.period = period;
    timer.Reset(0);
}

void RandomSpawner::CountCycle()
{
    ++cycles;
    // With cyclesCount 1 (or 0), a non-looping spawner stops after its first tick; loop keeps it
    // ticking however many cycles pass.
    if (cycles >= cyclesCount && !loop)
        running = false;
}

void RandomSpawner::UpdateAt(uint32_t time)
{
    if (running && timer.Tick(0)) {
        SpawnCopies();
        CountCycle();
    }
    Effect::UpdateAt(time);
}

}  // namespace effects
