// What the two random spawners share: the tick schedule on a real-time
// timer, the count of ticks that stops a spawner unless it loops, and the
// copies kept as children until they end. RandomEffect and RandomRunner
// decide what one tick starts.
#pragma once

#include <cstdint>
#include <string>

#include "oru/effects/effect.h"
#include "oru/effects/timer.h"

class TiXmlElement;

namespace effects {

class RandomSpawner : public Effect
{
public:
    Effect* CloneWithText(const std::string& text) const override;
    // Ticks follow real time; the given time is for the children.
    void UpdateAt(uint32_t time) override;
    // A looping spawner stays, even stopped and empty.
    bool IsAlive() const override { return loop || running || !children.empty(); }

    bool loop = false;
    uint32_t period = 1000;
    // Copies one tick makes at most.
    static constexpr uint32_t kMaxCount = 1000;
    uint32_t count = 0;
    uint32_t cyclesCount = 1;
    uint32_t cycles = 0;
    core::Timer timer;

protected:
    RandomSpawner() = default;
    // Reads "loop", "period", "count" and "cycles_count".
    explicit RandomSpawner(const TiXmlElement* element);

    // The position, the running flag and the schedule, into a clone.
    void CopyScheduleTo(RandomSpawner& clone) const;
    // Running from cycle 0, the next tick a period from now.
    void StartSchedule();
    // Counts a tick; one that is not looping stops after cyclesCount ticks.
    void CountCycle();
    // The copies of one tick.
    virtual void SpawnCopies() = 0;
};

}  // namespace effects
