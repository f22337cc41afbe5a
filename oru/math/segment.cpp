/*
 * Stores segments as two end points and answers crossing, side and length questions.
 */
#include "oru/math/segment.h"

#include <cmath>

namespace math {

void Segment::Set(float ax, float ay, float bx, float by)
{
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
}

void Segment::Set(const Vector2& start, const Vector2& end)
{
    Set(start.x, start.y, end.x, end.y);
}

bool Segment::Intersects(const Segment& other) const
{
    const float dAx = x2 - x1;
    const float dAy = y2 - y1;
    const float dBx = other.x2 - other.x1;
    const float dBy = other.y2 - other.y1;

    // Zero when the directions are parallel or either segment has zero length.
    const float den = dAy * dBx - dAx * dBy;
    if (den == 0.0f)
        return false;

    // t is the fraction along other and u the fraction along this segment where the two lines
    // meet; both lying in [0, 1] means a shared point.
    const float t = (dAx * (other.y1 - y1) - dAy * (other.x1 - x1)) / den;
    if (t < 0.0f || t > 1.0f)
        return false;

    const float u = ((x1 - other.x1) * dBy - (y1 - other.y1) * dBx) / den;
    return u >= 0.0f && u <= 1.0f;
}

int Segment::Side(const Vector2& point) const
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // For (0, 0)-(1, 0), the point (0, 1) gives c = -1 and the point (0, -1) gives c = 1.
    const float c = dy * (point.x - x2) - dx * (point.y - y2);
    return c > 0.0f ? 1 : -1;
}

float Segment::LengthSquared() const
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return dx * dx + dy * dy;
}

float Segment::Length() const
{
    return std::sqrt(LengthSquared());
}

}  // namespace math
