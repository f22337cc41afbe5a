// 4x4 transform of the renderer's matrix stack, sprites, effects and animations.
// Stored row by row; points are column vectors multiplied from the right, so
// A * B applies B first, and the translation sits in m[3], m[7] and m[11].
#pragma once

#include "oru/math/vector2.h"

namespace math {

struct Matrix {
    float m[16] = {};

    struct Point3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    static Matrix Translation(float x, float y, float z);
    static Matrix Scale(float sx, float sy, float sz);
    // Angle in radians about the axis as given (not normalised); about (0, 0, 1)
    // a positive angle turns clockwise on a screen whose y grows downwards.
    static Matrix Rotation(float angle, float ax, float ay, float az);

    Matrix operator*(const Matrix& rhs) const;
    Matrix operator+(const Matrix& rhs) const;
    Matrix operator-() const;
    bool operator==(const Matrix& rhs) const;

    // (x, y, z, 1) transformed and divided by w; w = 0 is passed on unchecked.
    Point3 TransformPoint3(float x, float y, float z) const;
    Vector2 TransformPoint(const Vector2& p) const;
    // The same 2D result, computed without the z column.
    Vector2 TransformPoint2(const Vector2& p) const;

    static const Matrix Identity;
    static const Matrix Zero;
};

inline constexpr Matrix Matrix::Identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix Matrix::Zero{};

}  // namespace math
