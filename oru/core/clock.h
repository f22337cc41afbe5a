// The game clock: one time base in unsigned 32-bit milliseconds, advanced
// once per frame from the system millisecond timer and extrapolated by the
// learnt frame time while the timer has not moved.
//
//   core::Singleton<core::Clock>::Instance()->GetTime();
//
// Wall-clock readers (idle time-out, frame counter, interval timers) use
// core::GetRealTime instead.
#pragma once

#include <cstdint>
#include <functional>

#include "oru/core/singleton.h"

namespace core {

// The system millisecond timer: a monotonic clock in milliseconds, truncated
// to 32 bits, so it wraps to 0 every 2^32 ms (about 49.7 days of uptime).
// Compare its readings by unsigned difference.
uint32_t GetRealTime();

// Test hook: replaces the timer behind GetRealTime with the given source
// (an empty function restores the system timer) and hands back the
// previous source. Every reader of GetRealTime, the clock included, sees
// the injected readings.
using RealTimeSource = std::function<uint32_t()>;
RealTimeSource SetRealTimeSource(RealTimeSource source);

class Clock
{
public:
    // Starts at the timer's current reading.
    Clock();

    // Advances the clock once; called once per frame.
    void Update();
    // The game time; the same for every reader between two updates.
    uint32_t GetTime() const { return now_; }

private:
    uint32_t now_;
    uint32_t last_;      // the previous update's result, the next lower bound
    uint32_t lastTick_;  // timer reading when the timer was last seen to move
    uint32_t frames_;    // updates since lastTick_
    uint32_t step_;      // estimated milliseconds per frame, at least 1
};

// The game clock's time: the frame time that every animation reads.
inline uint32_t GameTime()
{
    return Singleton<Clock>::Instance()->GetTime();
}

} // namespace core
