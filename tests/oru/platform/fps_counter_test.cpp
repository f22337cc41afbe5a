/*
 * Drives the frame counter with the test platform's fake millisecond clock and recorded sleeps to
 * check its frame limiter and its rate readings. Update reads the fixture's now, and sleeps move
 * it on, so tests add to now to stand for the work done between frames. The first Update only
 * starts timing; the rates come from the frames after it.
 */
#include "oru/platform/fps_counter.h"
#include "tests/support/win32_platform.h"

namespace {

using FpsCounterTest = test_support::Win32PlatformTest;

TEST_F(FpsCounterTest, FirstUpdateDoesNotSleepAndHasNoAverageYet)
{
    platform::FpsCounter counter;
    counter.period = 10;
    counter.Update();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(counter.GetAverageFps(), 0.0f);
    EXPECT_EQ(counter.GetFps(), 0.0f);
}

TEST_F(FpsCounterTest, LimiterHoldsThePeriodWhateverTheWork)
{
    struct Case
    {
        uint32_t period;
        uint32_t work;
        uint32_t frameLength;
    } cases[] = {{10, 4, 10}, {10, 0, 10}, {66, 20, 66}, {10, 12, 12}, {0, 1, 1}};
    for (const Case& c : cases) {
        platform::FpsCounter counter;
        counter.period = c.period;
        counter.Update();
        for (int frame = 0; frame < 20; ++frame) {
            uint32_t start = now;
            now += c.work;
            counter.Update();
            EXPECT_EQ(now - start, c.frameLength) << "period " << c.period << " work " << c.work << " frame " << frame;
        }
    }
}

TEST_F(FpsCounterTest, RatesAreMeasuredPerWindowOfAHundredFrames)
{
    platform::FpsCounter counter;
    for (int frame = 1; frame <= 99; ++frame) {
        counter.Update();
        now += 10;
    }
    EXPECT_EQ(counter.GetFps(), 0.0f);
    // After 99 updates 10 ms apart, 98 gaps span 980 ms, so the running average is 99 * 1000 /
    // 980; GetFps stays 0 until a hundredth frame closes the window.
    EXPECT_NEAR(counter.GetAverageFps(), 99 * 1000.0 / 980, 0.01);
    counter.Update();  // the 100th ends the first window
    // The window started when the counter was made, 990 ms earlier.
    EXPECT_NEAR(counter.GetFps(), 100 * 1000.0 / 990, 0.01);

    counter.Reset();
    now += 20;
    // After Reset the average counts from the reset, so one 20 ms frame gives 50.
    counter.Update();
    EXPECT_NEAR(counter.GetAverageFps(), 1000.0 / 20, 0.01);
}

TEST_F(FpsCounterTest, TwoWindowsEndingAtTheSameMillisecondKeepTheRate)
{
    platform::FpsCounter counter;
    for (int frame = 0; frame < 100; ++frame) {
        now += 5;
        counter.Update();
    }
    // A second window that takes 0 ms must not change the rate; the test checks that the earlier
    // value is kept.
    float fps = counter.GetFps();
    EXPECT_NEAR(fps, 200.0, 0.01);
    for (int frame = 0; frame < 100; ++frame)
        counter.Update();  // the timer does not move
    EXPECT_EQ(counter.GetFps(), fps);
}

} // namespace
