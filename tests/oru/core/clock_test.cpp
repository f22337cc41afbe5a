#include "oru/core/clock.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Feeds the timer readings the test sets; restores the system timer after.
class FakeTimer
{
public:
    explicit FakeTimer(uint32_t start) : now_(start)
    {
        previous_ = core::SetRealTimeSource([this] { return now_; });
    }
    ~FakeTimer() { core::SetRealTimeSource(previous_); }
    void Set(uint32_t now) { now_ = now; }

private:
    uint32_t now_;
    core::RealTimeSource previous_;
};

TEST(Clock, FollowsTheWorkedSequence)
{
    FakeTimer timer(1000);
    core::Clock clock;
    EXPECT_EQ(clock.GetTime(), 1000u);

    struct Step { uint32_t timer; uint32_t now; };
    const Step steps[] = {
        {1000, 1000},  // 0 frames x step 1
        {1000, 1001},  // extrapolated by 1 x 1
        {1016, 1016},  // measured 16 / 2 = 8: step 2
        {1016, 1018},  // 1 x 2
        {1016, 1020},  // 2 x 2
        {1032, 1032},  // measured 16 / 3 = 5: step 3
        {1032, 1035},  // 1 x 3
    };
    for (const Step& s : steps) {
        timer.Set(s.timer);
        clock.Update();
        EXPECT_EQ(clock.GetTime(), s.now) << "timer " << s.timer;
        EXPECT_EQ(clock.GetTime(), s.now);  // stable between updates
    }
}

TEST(Clock, NeverGoesBackWhenExtrapolationRanAhead)
{
    FakeTimer timer(0);
    core::Clock clock;
    // Learn a long frame: step climbs by one per timer movement.
    for (uint32_t t = 100; t <= 1000; t += 100) {
        timer.Set(t);
        clock.Update();
    }
    uint32_t previous = clock.GetTime();
    for (int i = 0; i < 5; ++i) {  // timer stuck: the clock runs ahead
        clock.Update();
        EXPECT_GT(clock.GetTime(), previous);
        previous = clock.GetTime();
    }
    ASSERT_GT(previous, 1010u);
    timer.Set(1010);  // moved, but behind the clock
    clock.Update();
    EXPECT_EQ(clock.GetTime(), previous);
    timer.Set(previous + 5);
    clock.Update();
    EXPECT_EQ(clock.GetTime(), previous + 5);
}

TEST(Clock, ALongPauseMovesTimeAtOnceButTheStepByOne)
{
    FakeTimer timer(5000);
    core::Clock clock;
    clock.Update();  // frames 1, step 1
    timer.Set(65000);
    clock.Update();  // step 2 despite the minute-long frame
    EXPECT_EQ(clock.GetTime(), 65000u);
    clock.Update();
    EXPECT_EQ(clock.GetTime(), 65002u);
}

TEST(Clock, StepNeverDropsBelowOne)
{
    FakeTimer timer(0);
    core::Clock clock;
    // Many frames per timer tick: measured 0 every time.
    for (uint32_t tick = 1; tick <= 20; ++tick) {
        for (int frame = 0; frame < 10; ++frame)
            clock.Update();
        timer.Set(tick);
    }
    // A jump well past the clock raises the step by one from its floor.
    timer.Set(clock.GetTime() + 1000);
    clock.Update();
    uint32_t atJump = clock.GetTime();
    clock.Update();
    EXPECT_EQ(clock.GetTime(), atJump + 2);
}

TEST(Clock, KeepsAdvancingAcrossTheTimersWrap)
{
    FakeTimer timer(0xFFFFFFF0u);
    core::Clock clock;
    clock.Update();
    timer.Set(0x10);  // 32 ms later, after the wrap
    clock.Update();
    EXPECT_EQ(clock.GetTime(), 0x10u);
    clock.Update();
    EXPECT_EQ(clock.GetTime(), 0x12u);  // measured 32: step 2
}

TEST(RealTime, ReadsTheInjectedSourceAndTheMonotonicTimerOtherwise)
{
    {
        FakeTimer timer(123);
        EXPECT_EQ(core::GetRealTime(), 123u);
    }
    uint32_t a = core::GetRealTime();
    uint32_t b = core::GetRealTime();
    EXPECT_LT(b - a, 0x80000000u);  // unsigned difference: never backwards, however long the pause between
}

} // namespace
