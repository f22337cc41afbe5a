/*
 * Statistical and determinism tests for core::Random: Seed fixes the sequence, Next gives integers
 * from 0 to 32767, RangeInt and Range draw between two bounds given in either order, and
 * Singleton<Random> serves one shared instance.
 */
#include "oru/core/random.h"

#include <array>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"

namespace {

TEST(Random, NextYieldsUniformFifteenBitValues)
{
    core::Random random;
    random.Seed(12345);
    std::array<int, 16> buckets{};
    int low = 32767, high = 0;
    // 16 × 32768 = 524288 draws; each bucket covers 2048 values and should get about 32768, and
    // the allowed deviation is 32768 / 20 = 1638, about 5 %.
    const int draws = 16 * 32768;
    for (int i = 0; i < draws; ++i) {
        const int r = random.Next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        low = std::min(low, r);
        high = std::max(high, r);
        // r / 2048 maps 0 to 32767 onto buckets 0 to 15.
        ++buckets[r / 2048];
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    for (int count : buckets)
        EXPECT_NEAR(count, draws / 16, draws / 16 / 20);
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    core::Random a, b;
    a.Seed(7);
    b.Seed(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Next(), b.Next());
    b.Seed(8);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += a.Next() == b.Next();
    // Different seeds may still agree now and then by chance, so up to 4 matches in 100 are
    // allowed.
    EXPECT_LT(same, 5);
}

TEST(Random, RangeIntIncludesBothBoundsInEitherOrder)
{
    core::Random random, twin;
    random.Seed(99);
    twin.Seed(99);
    EXPECT_EQ(random.RangeInt(5, 5), 5);
    // RangeInt(5, 5) uses no draw, so random and twin are still in step.
    EXPECT_EQ(random.Next(), twin.Next()) << "equal bounds draw nothing";

    std::array<int, 5> seen{};
    for (int i = 0; i < 1000; ++i) {
        const int r = random.RangeInt(7, 3);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 7);
        ++seen[r - 3];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);

    // Spans past the signed range do not overflow.
    for (int i = 0; i < 100; ++i) {
        const int r = random.RangeInt(-2147483647 - 1, 2147483647);
        // The span is 2^32 − 1, more than an int holds; the test expects each result to be at most
        // 32767 above the lower bound.
        EXPECT_LE(r, -2147483647 - 1 + 32767);
    }
}

TEST(Random, RangeStaysBetweenTheBounds)
{
    core::Random random;
    random.Seed(3);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float up = random.Range(-1.0f, 1.0f);
        EXPECT_GE(up, -1.0f);
        EXPECT_LE(up, 1.0f);
        const float down = random.Range(10.0f, 5.0f);
        EXPECT_GE(down, 5.0f);
        EXPECT_LE(down, 10.0f);
    }
}

TEST(Random, TheServiceIsCreatedOnFirstUse)
{
    core::Random* random = core::Singleton<core::Random>::Instance();
    EXPECT_EQ(random, core::Singleton<core::Random>::Instance());
    const int r = random->Next();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
}

} // namespace
