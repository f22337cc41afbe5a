#include "oru/platform/fps_counter.h"

#include "compat/win32/mmsystem.h"
#include "oru/platform/platform.h"

namespace platform {

FpsCounter::FpsCounter() : previousMark_(timeGetTime()), mark_(previousMark_) {}

void FpsCounter::Update()
{
    uint32_t now = timeGetTime();
    if (first_ == 0)
        first_ = now;
    ++total_;
    ++inWindow_;
    if (inWindow_ >= windowSize_) {
        inWindow_ = 0;
        previousMark_ = mark_;
        mark_ = now;
        if (now != previousMark_)
            fps_ = float(double(windowSize_) * 1000.0 / double(now - previousMark_));
    }
    if (now != first_)
        averageFps_ = float(double(total_) * 1000.0 / double(now - first_));
    // The time since the previous frame is measured from the end of its
    // sleep, so a frame of work plus its sleep lasts exactly one period.
    uint32_t elapsed = now - last_;
    if (period != 0 && elapsed < period) {
        core::Singleton<Platform>::Instance()->Sleep(period - elapsed);
        last_ = timeGetTime();
    } else {
        last_ = now;
    }
}

void FpsCounter::Reset()
{
    first_ = timeGetTime();
    total_ = 0;
}

} // namespace platform
