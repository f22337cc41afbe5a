/*
 * Checks the segment and quad geometry against hand-worked cases: whether segments cross, which
 * side of a line a point lies on, segment length, the corner order of a quad built from a
 * rectangle, and the quad's point, segment and rectangle overlap tests. The table-driven tests run
 * each case under a trace that names it, so a failure shows which input broke. Several rows pin
 * boundary behaviour that a change to one comparison would flip, such as zero-length segments,
 * collinear overlaps and edges whose membership depends on winding.
 */
#include "oru/math/quad.h"

#include <gtest/gtest.h>

#include "oru/math/rect.h"
#include "oru/math/segment.h"

namespace {

using math::Quad;
using math::Rect;
using math::Segment;
using math::Vector2;

TEST(Segment, IntersectsNeedsACommonPointAndDifferentDirections)
{
    const Segment a(0, 0, 10, 0);
    struct Case {
        Segment b;
        bool expected;
    } cases[] = {
        {{5, -5, 5, 5}, true},      // crossing
        {{10, 0, 10, 5}, true},     // shares only an end point
        {{0, 0, -5, -5}, true},     // shares the start point
        {{5, 0, 5, 5}, true},       // T-touch on the middle
        {{5, 1, 5, 5}, false},      // stops short
        {{11, -5, 11, 5}, false},   // beyond the end
        {{5, 0, 15, 0}, false},     // collinear and overlapping
        {{0, 1, 10, 1}, false},     // parallel
        {{3, 3, 3, 3}, false},      // zero length
    };
    // Each case is checked both ways round, so Intersects must stay symmetric; the
    // collinear-overlap and zero-length rows expect false even though they share points with a.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x1 << "," << c.b.y1 << " - " << c.b.x2 << "," << c.b.y2);
        EXPECT_EQ(a.Intersects(c.b), c.expected);
        EXPECT_EQ(c.b.Intersects(a), c.expected);
    }
}

TEST(Segment, SideAndLength)
{
    const Segment s(Vector2(0, 0), Vector2(1, 0));
    // A point below this x-axis segment (negative y) gives 1 and one above gives -1; a point on
    // the line or at the end point also gives -1, so only a strict side gives 1, and a zero-length
    // segment gives -1 where the unit segment gives 1.
    EXPECT_EQ(s.Side({0.5f, -1}), 1);
    EXPECT_EQ(s.Side({0.5f, 1}), -1);
    EXPECT_EQ(s.Side({5, 0}), -1);  // on the line
    EXPECT_EQ(s.Side({1, 0}), -1);  // the end point
    EXPECT_EQ(Segment(2, 2, 2, 2).Side({0.5f, -1}), -1);

    Segment t;
    t.Set(1, 1, 4, 5);
    // From (1, 1) to (4, 5) the delta is (3, 4), a 3-4-5 triangle, so the squared length is 25 and
    // the length 5.
    EXPECT_EQ(t.Delta(), Vector2(3, 4));
    EXPECT_FLOAT_EQ(t.LengthSquared(), 25);
    EXPECT_FLOAT_EQ(t.Length(), 5);
}

TEST(Quad, FromRectangleGoesAroundFromTopLeft)
{
    // Rect(1, 2, 3, 4) is left, top, right, bottom; the corners come out top-left, top-right,
    // bottom-right, bottom-left.
    const Quad q(Rect(1, 2, 3, 4));
    EXPECT_EQ(q.Corner(0), Vector2(1, 2));
    EXPECT_EQ(q.Corner(1), Vector2(3, 2));
    EXPECT_EQ(q.Corner(2), Vector2(3, 4));
    EXPECT_EQ(q.Corner(3), Vector2(1, 4));
}

TEST(Quad, ContainsDependsOnWindingAtTheBoundary)
{
    const Quad q(Rect(0, 0, 10, 10));
    EXPECT_TRUE(q.Contains({5, 5}));
    EXPECT_FALSE(q.Contains({15, 5}));
    EXPECT_TRUE(q.Contains({0, 5}));  // interior gives -1 on every edge: the edge is inside

    // The same square with its corners in the opposite order: interior points still count, but a
    // point on an edge no longer does, so boundary membership follows the winding.
    const Quad reversed(Vector2(0, 0), Vector2(0, 10), Vector2(10, 10), Vector2(10, 0));
    EXPECT_TRUE(reversed.Contains({5, 5}));
    EXPECT_FALSE(reversed.Contains({15, 5}));
    EXPECT_FALSE(reversed.Contains({0, 5}));
}

TEST(Quad, IntersectsSegmentTestsTheEdgesOnly)
{
    const Quad q(Rect(0, 0, 10, 10));
    EXPECT_TRUE(q.IntersectsSegment(Segment(-5, 5, 5, 5)));
    EXPECT_FALSE(q.IntersectsSegment(Segment(2, 2, 8, 8)));  // wholly inside, touches no edge
    EXPECT_FALSE(q.IntersectsSegment(Segment(20, 0, 20, 10)));
}

TEST(Quad, IntersectsRectFindsEveryOverlap)
{
    // A diamond around (10, 10) reaching 10 in each direction.
    const Quad diamond(Vector2(10, 0), Vector2(20, 10), Vector2(10, 20), Vector2(0, 10));
    const Quad square(Rect(0, 0, 10, 10));
    const Quad reversed(Vector2(0, 0), Vector2(0, 10), Vector2(10, 10), Vector2(10, 0));
    // All four corners at one point: this degenerate quad overlaps a rectangle only when the point
    // lies within it.
    const Quad point(Vector2(50, 50), Vector2(50, 50), Vector2(50, 50), Vector2(50, 50));
    struct Case {
        const char* name;
        const Quad& quad;
        Rect rect;
        bool expected;
    } cases[] = {
        {"corner inside", square, {5, 5, 20, 20}, true},
        {"edges cross", square, {-5, 4, 15, 6}, true},
        {"quad inside rect", square, {-1, -1, 11, 11}, true},
        {"rect inside quad", diamond, {8, 8, 12, 12}, true},
        {"rect inside reversed square", reversed, {4, 4, 6, 6}, true},
        {"rect in the diamond's corner gap", diamond, {0, 0, 3, 3}, false},
        {"far away", square, {20, 20, 30, 30}, false},
        {"touching edge", square, {10, 2, 20, 8}, true},
        {"point quad far from rect", point, {0, 0, 10, 10}, false},
        {"point quad inside rect", point, {40, 40, 60, 60}, true},
    };
    // The trace names the case, because the quads are shared between rows and would not identify
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.quad.IntersectsRect(c.rect), c.expected);
    }
}

}  // namespace
