// Planes a*x + b*y + c*z + d = 0, as the renderer's clip planes use them.
#pragma once

#include "oru/math/matrix.h"
#include "oru/math/vector2.h"

namespace math {

struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    bool operator==(const Plane&) const = default;
};

// The plane through three points; its normal (B - A) x (C - A) is not
// normalised.
Plane PlaneFromPoints(const Matrix::Point3& a, const Matrix::Point3& b, const Matrix::Point3& c);

// The plane standing on the screen line from p1 to p2 (through (p1, 0),
// (p2, 0) and (p1, -10)). For the direction (dx, dy) its normal is
// (-10 dy, 10 dx, 0): points with a*x + b*y + d > 0 lie on the normal's side.
Plane EdgePlane(const Vector2& p1, const Vector2& p2);

} // namespace math
