// An interval timer: says when a fixed period has passed. Every time
// argument of 0 means "now" on the system millisecond timer (not the game
// clock). Differences are unsigned, so the timer's wrap does no harm.
//
//   core::Timer timer;
//   timer.period = 250;
//   if (timer.Tick(0)) Refresh();
#pragma once

#include <cstdint>

namespace core {

class Timer
{
public:
    // Period 0, started now.
    Timer();

    void Reset(uint32_t time);
    // Once the period has passed: restarts it at the time and answers true.
    bool Tick(uint32_t time);
    bool IsDue(uint32_t time) const;
    uint32_t Elapsed(uint32_t time) const;
    // 0 once the period has passed.
    uint32_t Remaining(uint32_t time) const;
    // Sets the period and restarts it now.
    void SetPeriod(uint32_t value);

    uint32_t start;
    uint32_t period = 0;
};

} // namespace core
