#include "oru/core/clock.h"

#include <chrono>
#include <utility>

namespace core {
namespace {

RealTimeSource& Source()
{
    static RealTimeSource source;
    return source;
}

uint32_t SystemMilliseconds()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<uint32_t>(ms);
}

} // namespace

uint32_t GetRealTime()
{
    const RealTimeSource& source = Source();
    return source ? source() : SystemMilliseconds();
}

RealTimeSource SetRealTimeSource(RealTimeSource source)
{
    return std::exchange(Source(), std::move(source));
}

Clock::Clock()
    : now_(GetRealTime()), last_(now_), lastTick_(now_), frames_(0), step_(1)
{
}

void Clock::Update()
{
    // Read the timer.
    uint32_t t = GetRealTime();
    if (t == lastTick_) {
        // The timer has not moved: extrapolate by the learnt frame time.
        t += frames_ * step_;
    } else {
        // The timer moved: measure the frame time and nudge the estimate
        //    by at most 1 ms.
        if (frames_ == 0)
            frames_ = 1;
        uint32_t measured = (t - lastTick_) / frames_;
        if (measured > step_)
            ++step_;
        else if (measured < step_ && step_ > 1)
            --step_;
        frames_ = 0;
        lastTick_ = t;
    }
    ++frames_;
    // Never go backwards. Compared by signed difference, so the clock
    //    keeps advancing across the timer's wrap at 2^32 ms.
    if (static_cast<int32_t>(t - last_) < 0)
        t = last_;
    now_ = t;
    last_ = t;
}

} // namespace core
