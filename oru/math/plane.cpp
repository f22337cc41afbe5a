/*
 * Builds clip planes from three 3D points or from a screen edge, with unnormalised normals.
 */
#include "oru/math/plane.h"

namespace math {

Plane PlaneFromPoints(const Matrix::Point3& a, const Matrix::Point3& b, const Matrix::Point3& c)
{
    Plane p;
    // Through (0, 0, 0), (1, 0, 0) and (0, 1, 0) these give a = b = d = 0 and c = 1: the plane z =
    // 0.
    p.a = a.y * (b.z - c.z) + b.y * (c.z - a.z) + c.y * (a.z - b.z);
    p.b = a.z * (b.x - c.x) + b.z * (c.x - a.x) + c.z * (a.x - b.x);
    p.c = a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
    // d = -(A . (B x C))
    float crossX = b.y * c.z - b.z * c.y;
    float crossY = b.z * c.x - b.x * c.z;
    float crossZ = b.x * c.y - b.y * c.x;
    p.d = -(a.x * crossX + a.y * crossY + a.z * crossZ);
    return p;
}

Plane EdgePlane(const Vector2& p1, const Vector2& p2)
{
    Plane p;
    p.a = 10.0f * (p1.y - p2.y);
    p.b = 10.0f * (p2.x - p1.x);
    p.c = 0.0f;
    p.d = -10.0f * (p2.x * p1.y - p2.y * p1.x);
    return p;
}

} // namespace math
