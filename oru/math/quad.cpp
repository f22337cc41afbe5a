#include "oru/math/quad.h"

namespace math {

Vector2 Quad::Corner(int i) const
{
    switch (i & 3) {
    case 0: return {x0, y0};
    case 1: return {x1, y1};
    case 2: return {x2, y2};
    default: return {x3, y3};
    }
}

Segment Quad::Edge(int i) const
{
    return Segment(Corner(i), Corner(i + 1));
}

bool Quad::Contains(const Vector2& point) const
{
    int sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += Edge(i).Side(point);
    return sum == 4 || sum == -4;
}

bool Quad::IntersectsSegment(const Segment& segment) const
{
    for (int i = 0; i < 4; ++i) {
        if (segment.Intersects(Edge(i)))
            return true;
    }
    return false;
}

namespace {

// Closed inside test of a convex quad of either winding. Unlike Contains it
// counts the boundary for both windings and a quad without area holds nothing.
bool Encloses(const Quad& quad, const Vector2& p)
{
    bool positive = false;
    bool negative = false;
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = quad.Corner(i);
        const Vector2 b = quad.Corner(i + 1);
        const float c = (b.y - a.y) * (p.x - b.x) - (b.x - a.x) * (p.y - b.y);
        positive = positive || c > 0.0f;
        negative = negative || c < 0.0f;
    }
    return positive != negative;
}

}  // namespace

bool Quad::IntersectsRect(const Rect& rect) const
{
    for (int i = 0; i < 4; ++i) {
        const Vector2 c = Corner(i);
        if (rect.left <= c.x && c.x <= rect.right && rect.top <= c.y && c.y <= rect.bottom)
            return true;
    }
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = Corner(i);
        const Vector2 b = Corner(i + 1);
        if (rect.IntersectsSegment(a, b))
            return true;
    }
    // No corner inside and no edge crossing: the two meet only when the
    // rectangle lies wholly inside the quad.
    return Encloses(*this, {rect.left, rect.top});
}

}  // namespace math
