/*
 * Tests core::Timer, which keeps a start time and a period in milliseconds and answers Tick,
 * IsDue, Elapsed and Remaining for a given time. Tick reports once the period has passed and then
 * moves start to that time. A time of 0 stands for the system millisecond source, which
 * FakeRealTime swaps for a settable value for the length of one test. Differences are taken in
 * unsigned 32-bit arithmetic, so they stay right when the counter wraps.
 */
#include "oru/effects/timer.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "oru/core/clock.h"

namespace {

// Drives the system millisecond timer for one test.
class FakeRealTime
{
public:
    // Installs a source that returns now and keeps the one it replaced; the destructor restores
    // it, so the object must outlive every timer call in the test.
    explicit FakeRealTime(uint32_t start) : now(start)
    {
        previous_ = core::SetRealTimeSource([this] { return now; });
    }
    ~FakeRealTime() { core::SetRealTimeSource(previous_); }
    uint32_t now;

private:
    core::RealTimeSource previous_;
};

TEST(Timer, ANewTimerTicksAtOnceAndAZeroPeriodTicksEveryCall)
{
    FakeRealTime clock(500);
    core::Timer timer;
    // A new timer starts at the system time, 500 here, with period 0, so it is due at once and on
    // every call.
    EXPECT_EQ(timer.start, 500u);
    EXPECT_EQ(timer.period, 0u);
    EXPECT_TRUE(timer.Tick(0));
    EXPECT_TRUE(timer.Tick(0));
    EXPECT_TRUE(timer.Tick(501));
}

TEST(Timer, TickRestartsThePeriodWhenNoticed)
{
    core::Timer timer;
    timer.start = 1000;
    timer.period = 250;
    EXPECT_FALSE(timer.Tick(1249));
    EXPECT_EQ(timer.start, 1000u);
    EXPECT_TRUE(timer.Tick(1250));
    EXPECT_EQ(timer.start, 1250u);

    // Polled every 100 ms from 0: ticks at 300, 600, 900.
    timer.start = 0;
    std::vector<uint32_t> ticks;
    // Polling every 100 ms with period 250: 300 is the first time at least 250 after 0, and each
    // tick moves start, giving 600 and then 900.
    for (uint32_t t = 100; t <= 1000; t += 100)
        if (timer.Tick(t))
            ticks.push_back(t);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{300, 600, 900}));
    // However long the gap, one call gives one tick.
    EXPECT_TRUE(timer.Tick(100000));
    // The tick at 100000 moved start there, so one millisecond later nothing is due.
    EXPECT_FALSE(timer.Tick(100001));
}

TEST(Timer, DifferencesSurviveTheWrapOfTheCounter)
{
    struct Case
    {
        uint32_t start, period, t;
        uint32_t elapsed, remaining;
        bool due;
    };
    // In the first case the counter wrapped: 0x100 to the wrap plus 0x50 gives 0x150 elapsed, and
    // 0x200 minus that leaves 0xB0. Remaining stops at 0 once elapsed exceeds the period, as 4000
    // against 250 shows.
    const Case cases[] = {
        {0xFFFFFF00u, 0x200, 0x50, 0x150, 0xB0, false},
        {0xFFFFFF00u, 0x100, 0x00000010u, 0x110, 0, true},
        {1000, 250, 1100, 100, 150, false},
        {1000, 250, 1250, 250, 0, true},
        {1000, 250, 5000, 4000, 0, true},  // never negative
    };
    for (const Case& c : cases) {
        core::Timer timer;
        timer.start = c.start;
        timer.period = c.period;
        EXPECT_EQ(timer.Elapsed(c.t), c.elapsed) << c.start << " " << c.t;
        EXPECT_EQ(timer.Remaining(c.t), c.remaining) << c.start << " " << c.t;
        EXPECT_EQ(timer.IsDue(c.t), c.due) << c.start << " " << c.t;
        // None of the queries moves start; only Tick does.
        EXPECT_EQ(timer.start, c.start);
    }
}

TEST(Timer, ZeroMeansTheSystemTimerNotTheGameClock)
{
    FakeRealTime clock(7000);
    core::Timer timer;
    timer.period = 250;
    // Reset with 0 takes the system time, 7000, as the new start.
    timer.Reset(0);
    EXPECT_EQ(timer.start, 7000u);
    clock.now = 7249;
    EXPECT_FALSE(timer.Tick(0));
    EXPECT_EQ(timer.Elapsed(0), 249u);
    clock.now = 7250;
    EXPECT_TRUE(timer.Tick(0));
    EXPECT_EQ(timer.start, 7250u);

    clock.now = 9000;
    // SetPeriod also restarts from the system time, 9000, so the full 40 remain.
    timer.SetPeriod(40);
    EXPECT_EQ(timer.period, 40u);
    EXPECT_EQ(timer.start, 9000u);
    EXPECT_EQ(timer.Remaining(0), 40u);
}

} // namespace
