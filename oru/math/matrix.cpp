/*
 * Builds and combines the row-major 4x4 transforms described in the header, and applies them to
 * points with a divide by w. Translation starts from Identity. Scale and Rotation start from the
 * zero matrix and set m[15] to 1 themselves, so their translation and projective entries stay 0.
 */
#include "oru/math/matrix.h"

#include <cmath>

namespace math {

Matrix Matrix::Translation(float x, float y, float z)
{
    Matrix r = Identity;
    r.m[3] = x;
    r.m[7] = y;
    r.m[11] = z;
    return r;
}

Matrix Matrix::Scale(float sx, float sy, float sz)
{
    Matrix r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    r.m[15] = 1.0f;
    return r;
}

Matrix Matrix::Rotation(float angle, float ax, float ay, float az)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float t = 1.0f - c;
    Matrix r;
    // About (0, 0, 1) this reduces to m[0] = m[5] = c, m[1] = -s and m[4] = s; at angle pi/2 the
    // point (1, 0) goes to (0, 1).
    r.m[0] = c + ax * ax * t;
    r.m[1] = ax * ay * t - az * s;
    r.m[2] = ax * az * t + ay * s;
    r.m[4] = ax * ay * t + az * s;
    r.m[5] = c + ay * ay * t;
    r.m[6] = ay * az * t - ax * s;
    r.m[8] = ax * az * t - ay * s;
    r.m[9] = ay * az * t + ax * s;
    r.m[10] = c + az * az * t;
    r.m[15] = 1.0f;
    return r;
}

Matrix Matrix::operator*(const Matrix& rhs) const
{
    Matrix r;
    // Entry (i, j) is row i of this times column j of rhs; for example, Translation(5, 0, 0) *
    // Scale(2, 2, 2) sends (1, 0) to (7, 0).
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[i * 4 + k] * rhs.m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    }
    return r;
}

Matrix Matrix::operator+(const Matrix& rhs) const
{
    Matrix r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] + rhs.m[i];
    return r;
}

Matrix Matrix::operator-() const
{
    Matrix r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = -m[i];
    return r;
}

bool Matrix::operator==(const Matrix& rhs) const
{
    for (int i = 0; i < 16; ++i) {
        if (!(m[i] == rhs.m[i]))
            return false;
    }
    return true;
}

Matrix::Point3 Matrix::TransformPoint3(float x, float y, float z) const
{
    // For an affine matrix row 3 is (0, 0, 0, 1), so w is 1; Translation(5, 7, 0) takes (1, 2, 0)
    // to (6, 9, 0).
    const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
    const float inv = 1.0f / w;
    return {(m[0] * x + m[1] * y + m[2] * z + m[3]) * inv,
            (m[4] * x + m[5] * y + m[6] * z + m[7]) * inv,
            (m[8] * x + m[9] * y + m[10] * z + m[11]) * inv};
}

Vector2 Matrix::TransformPoint(const Vector2& p) const
{
    const Point3 r = TransformPoint3(p.x, p.y, 0.0f);
    return {r.x, r.y};
}

Vector2 Matrix::TransformPoint2(const Vector2& p) const
{
    const float w = m[12] * p.x + m[13] * p.y + m[15];
    const float inv = 1.0f / w;
    return {(m[0] * p.x + m[1] * p.y + m[3]) * inv, (m[4] * p.x + m[5] * p.y + m[7]) * inv};
}

}  // namespace math
