/*
 * Measures elapsed time as the unsigned difference between the stored start and a now that is
 * either given or read from the real-time clock.
 */
#include "oru/effects/timer.h"

#include "oru/core/clock.h"

namespace core {

namespace {

uint32_t Now(uint32_t time)
{
    return time == 0 ? GetRealTime() : time;
}

} // namespace

Timer::Timer() : start(GetRealTime()) {}

void Timer::Reset(uint32_t time)
{
    start = Now(time);
}

bool Timer::Tick(uint32_t time)
{
    uint32_t t = Now(time);
    // Example across the wrap: start 4294967000 and now 200 give 496 elapsed.
    if (t - start < period)
        return false;
    start = t;
    return true;
}

bool Timer::IsDue(uint32_t time) const
{
    return Now(time) - start >= period;
}

uint32_t Timer::Elapsed(uint32_t time) const
{
    return Now(time) - start;
}

uint32_t Timer::Remaining(uint32_t time) const
{
    uint32_t elapsed = Now(time) - start;
    // The guard returns 0 for a late query instead of letting the subtraction wrap round.
    return elapsed > period ? 0 : period - elapsed;
}

void Timer::SetPeriod(uint32_t value)
{
    period = value;
    start = GetRealTime();
}

} // namespace core
