// Measures the frame rate and paces the frames: with a period set, each
// Update sleeps out what is left of the period since the previous Update.
// Times are readings of the system millisecond timer.
#pragma once

#include <cstdint>

namespace platform {

class FpsCounter
{
public:
    FpsCounter();

    // Once per frame.
    void Update();
    // Frames per second over the last complete window of 100 frames.
    float GetFps() const { return fps_; }
    // Frames per second since the first update or the last Reset.
    float GetAverageFps() const { return averageFps_; }
    // Starts the average again; the window measurement goes on.
    void Reset();

    // Minimum frame period in milliseconds; 0 paces nothing.
    uint32_t period = 0;

private:
    uint32_t first_ = 0;
    uint32_t previousMark_;
    uint32_t mark_;
    uint32_t total_ = 0;
    uint32_t inWindow_ = 0;
    float fps_ = 0.0f;
    float averageFps_ = 0.0f;
    uint32_t windowSize_ = 100;
    uint32_t last_ = 0;
};

} // namespace platform
