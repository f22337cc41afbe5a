// Quadrilateral of four free corners, such as a transformed rectangle.
#pragma once

#include "oru/math/rect.h"
#include "oru/math/segment.h"
#include "oru/math/vector2.h"

namespace math {

// Corners follow each other around the figure; edges are 0-1, 1-2, 2-3 and 3-0.
struct Quad {
    float x0 = 0.0f, y0 = 0.0f;
    float x1 = 0.0f, y1 = 0.0f;
    float x2 = 0.0f, y2 = 0.0f;
    float x3 = 0.0f, y3 = 0.0f;

    constexpr Quad() = default;
    // Left-top, right-top, right-bottom, left-bottom.
    constexpr Quad(const Rect& r)
        : x0(r.left), y0(r.top), x1(r.right), y1(r.top), x2(r.right), y2(r.bottom), x3(r.left), y3(r.bottom)
    {
    }
    constexpr Quad(const Vector2& c0, const Vector2& c1, const Vector2& c2, const Vector2& c3)
        : x0(c0.x), y0(c0.y), x1(c1.x), y1(c1.y), x2(c2.x), y2(c2.y), x3(c3.x), y3(c3.y)
    {
    }

    Vector2 Corner(int i) const;
    Segment Edge(int i) const;

    // Same side of all four edges (convex quads of either winding).
    bool Contains(const Vector2& point) const;
    bool IntersectsSegment(const Segment& segment) const;
    // Any common point of the two areas, a rectangle wholly inside the quad included.
    bool IntersectsRect(const Rect& rect) const;
};

}  // namespace math
