/*
 * Tests the curve built from points with AddPoint and Build and read with Evaluate. It passes
 * through its points, has end slopes of 1 and sorts its points. It also copes with too few or
 * repeated points and keeps the last built curve until Build runs again. Expected values come from
 * a cubic spline with both end slopes set to 1.
 */
#include "oru/render/spline.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Adds every point, then builds once; Evaluate reads only what Build produced, as the Clear test
// shows.
math::Spline Built(std::initializer_list<std::pair<float, float>> points)
{
    math::Spline s;
    for (const auto& [x, y] : points)
        s.AddPoint(x, y);
    s.Build();
    return s;
}

TEST(Spline, ThreePointsPassThroughAndExtrapolate)
{
    const math::Spline s = Built({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    // With slopes of 1 at both ends and knots 0.5 apart, continuity at the middle knot gives 1 +
    // 4m + 1 = 0, so m = -0.5. The first piece at 0.25 is then 0.5 + 0.0625 + 0.03125 = 0.59375.
    // Past the ends the end pieces carry on: the last one gives 6.5 at 1.5, not the 0.5 of a
    // straight line of slope 1.
    const struct {
        float x, y;
    } cases[] = {{0.0f, 0.0f},     {0.25f, 0.59375f}, {0.5f, 1.0f},  {0.75f, 0.40625f},
                 {1.0f, 0.0f},     {1.5f, 6.5f},      {-0.5f, 3.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(s.Evaluate(c.x), c.y, 1e-4f) << "x = " << c.x;

    // The ends are clamped to slope 1.
    const float e = 1e-3f;
    EXPECT_NEAR((s.Evaluate(e) - s.Evaluate(0.0f)) / e, 1.0f, 1e-2f);
    EXPECT_NEAR((s.Evaluate(1.0f) - s.Evaluate(1.0f - e)) / e, 1.0f, 2e-2f);
}

TEST(Spline, PointOrderDoesNotMatterAndPointsEndSorted)
{
    const math::Spline up = Built({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    // The same points, given in falling x order.
    const math::Spline down = Built({{1.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}});
    for (float x = -0.5f; x <= 1.5f; x += 0.125f)
        EXPECT_FLOAT_EQ(up.Evaluate(x), down.Evaluate(x));
    // After Build the stored points are sorted by x.
    EXPECT_EQ(down.GetPoints().front().first, 0.0f);
    EXPECT_EQ(down.GetPoints().back().first, 1.0f);
}

TEST(Spline, TwoPointsGiveTheCubicWithUnitEndSlopes)
{
    // With both slopes 1 and both values 0 the curve is 2x^3 - 3x^2 + x. At 0.25 that is 0.03125 -
    // 0.1875 + 0.25 = 0.09375, and the curve is odd about 0.5.
    const math::Spline s = Built({{0.0f, 0.0f}, {1.0f, 0.0f}});
    EXPECT_NEAR(s.Evaluate(0.25f), 0.09375f, 1e-5f);
    EXPECT_NEAR(s.Evaluate(0.5f), 0.0f, 1e-5f);
    EXPECT_NEAR(s.Evaluate(0.75f), -0.09375f, 1e-5f);
}

TEST(Spline, DegenerateSplinesAnswerZero)
{
    math::Spline never;
    // Never built and with no points, the answer is 0.
    EXPECT_EQ(never.Evaluate(0.3f), 0.0f);

    const math::Spline one = Built({{0.5f, 7.0f}});
    // A single point gives no curve: the answer is 0 even at the point's own x.
    EXPECT_EQ(one.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(one.Evaluate(2.0f), 0.0f);
}

TEST(Spline, EqualXValuesStayFinite)
{
    // Two points share x 0.5; the test asks only for finite values and for 1 at that x, the y of
    // the pair given first.
    const math::Spline s = Built({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 3.0f}, {1.0f, 0.0f}});
    for (float x = -0.5f; x <= 1.5f; x += 0.125f)
        EXPECT_TRUE(std::isfinite(s.Evaluate(x))) << "x = " << x;
    EXPECT_NEAR(s.Evaluate(0.5f), 1.0f, 1e-4f);
}

TEST(Spline, ClearKeepsTheBuiltCurveUntilTheNextBuild)
{
    math::Spline s = Built({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    s.Clear();
    s.AddPoint(0.0f, 5.0f);
    // Clear and AddPoint left the built curve alone, so the old peak of 1 at 0.5 still stands.
    EXPECT_NEAR(s.Evaluate(0.5f), 1.0f, 1e-4f);
    s.AddPoint(1.0f, 5.0f);
    // Only this Build replaces the curve, which now runs through the two points added after Clear.
    s.Build();
    EXPECT_NEAR(s.Evaluate(0.0f), 5.0f, 1e-4f);
}

}  // namespace
