#include "oru/math/plane.h"

#include <gtest/gtest.h>

#include "oru/math/int_rect.h"

namespace {

TEST(Plane, EdgePlaneStandsOnTheScreenLine)
{
    EXPECT_EQ(math::EdgePlane({0, 0}, {1, 0}), (math::Plane{0, 10, 0, 0}));
    EXPECT_EQ(math::EdgePlane({0, 0}, {0, 1}), (math::Plane{-10, 0, 0, 0}));
    // The left edge of a clip rectangle, walked upwards, keeps x > 100 inside.
    math::Plane left = math::EdgePlane({100, 300}, {100, 50});
    EXPECT_GT(left.a * 150 + left.b * 70 + left.d, 0.0f);
    EXPECT_LT(left.a * 50 + left.b * 70 + left.d, 0.0f);
    EXPECT_FLOAT_EQ(left.a * 100 + left.b * 999 + left.d, 0.0f);
}

TEST(Plane, PlaneFromPointsHasTheUnnormalisedCrossProductNormal)
{
    EXPECT_EQ(math::PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), (math::Plane{0, 0, 1, 0}));
    // z = 2 seen from three points: normal (0, 0, 4), d = -8.
    math::Plane p = math::PlaneFromPoints({0, 0, 2}, {2, 0, 2}, {0, 2, 2});
    EXPECT_EQ(p, (math::Plane{0, 0, 4, -8}));
    math::IntRect r(1, 2, 3, 4);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(math::IntRect().left, 0);
}

} // namespace
