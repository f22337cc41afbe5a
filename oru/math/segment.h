// Line segment: the building block of the rectangle and quad intersection tests.
#pragma once

#include "oru/math/vector2.h"

namespace math {

struct Segment {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;

    constexpr Segment() = default;
    constexpr Segment(float ax, float ay, float bx, float by) : x1(ax), y1(ay), x2(bx), y2(by) {}
    constexpr Segment(const Vector2& start, const Vector2& end) : x1(start.x), y1(start.y), x2(end.x), y2(end.y) {}

    void Set(float ax, float ay, float bx, float by);
    void Set(const Vector2& start, const Vector2& end);

    // A common point, end points included; parallel and collinear segments never intersect.
    bool Intersects(const Segment& other) const;
    // +1 or -1; a point on the line (and any point for a zero-length segment) gives -1.
    int Side(const Vector2& point) const;

    Vector2 Delta() const { return {x2 - x1, y2 - y1}; }
    float LengthSquared() const;
    float Length() const;
};

}  // namespace math
