/*
 * Checks math::Matrix, whose translation sits in m[3], m[7] and m[11]. The tests pin the order in
 * which products apply, the rotation direction, the division by the w row in the point transforms,
 * and element-wise arithmetic and equality.
 */
#include "oru/math/matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {

using math::Matrix;
using math::Vector2;

void ExpectPoint(const Vector2& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

TEST(Matrix, TranslationAndScaleMovePoints)
{
    ExpectPoint(Matrix::Translation(10, 20, 0).TransformPoint({1, 2}), 11, 22);
    ExpectPoint(Matrix::Scale(2, 3, 1).TransformPoint({1, 2}), 2, 6);
    const Matrix t = Matrix::Translation(1, 2, 3);
    EXPECT_EQ(t.m[3], 1);
    EXPECT_EQ(t.m[7], 2);
    EXPECT_EQ(t.m[11], 3);
}

TEST(Matrix, ProductAppliesTheRightOperandFirst)
{
    // m scales first, then translates: (1,1) becomes (2,2), then (12,2). n translates first: (1,1)
    // becomes (11,1), then (22,2).
    const Matrix m = Matrix::Translation(10, 0, 0) * Matrix::Scale(2, 2, 1);
    ExpectPoint(m.TransformPoint({1, 1}), 12, 2);
    const Matrix n = Matrix::Scale(2, 2, 1) * Matrix::Translation(10, 0, 0);
    ExpectPoint(n.TransformPoint({1, 1}), 22, 2);
    EXPECT_EQ(Matrix::Identity * m, m);
    EXPECT_EQ(m * Matrix::Identity, m);
}

TEST(Matrix, RotationAboutZTurnsClockwiseOnScreen)
{
    // A quarter turn about z takes +x to +y, which is clockwise when y points down the screen.
    const Matrix r = Matrix::Rotation(std::numbers::pi_v<float> / 2, 0, 0, 1);
    ExpectPoint(r.TransformPoint({1, 0}), 0, 1);
    ExpectPoint(r.TransformPoint({0, 1}), -1, 0);
    // About x the y axis turns into z.
    const Matrix::Point3 p = Matrix::Rotation(std::numbers::pi_v<float> / 2, 1, 0, 0).TransformPoint3(0, 1, 0);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 1, 1e-6f);
}

TEST(Matrix, PerspectiveRowDividesByW)
{
    Matrix m = Matrix::Translation(4, 6, 8);
    // With m[12] = 1, the point (1,0) maps to (5,6) with w = 2, giving (2.5,3). In 3D, (1,0,2)
    // gives z = (2 + 8) / 2 = 5.
    m.m[12] = 1;  // w = x + 1
    ExpectPoint(m.TransformPoint({1, 0}), 2.5f, 3);
    ExpectPoint(m.TransformPoint2({1, 0}), 2.5f, 3);
    const Matrix::Point3 p = m.TransformPoint3(1, 0, 2);
    EXPECT_FLOAT_EQ(p.z, 5);

    Matrix z = Matrix::Identity;
    z.m[14] = 1;  // z takes part in w only through the 3D transform
    ExpectPoint(z.TransformPoint({2, 2}), 2, 2);
    // In 3D, w = z + 1 = 2, so x = 2 / 2 = 1.
    const Matrix::Point3 q = z.TransformPoint3(2, 2, 1);
    EXPECT_FLOAT_EQ(q.x, 1);
}

TEST(Matrix, ElementWiseOperations)
{
    const Matrix a = Matrix::Translation(1, 2, 3);
    const Matrix sum = a + Matrix::Identity;
    EXPECT_EQ(sum.m[0], 2);
    EXPECT_EQ(sum.m[3], 1);
    EXPECT_EQ(sum.m[1], 0);
    EXPECT_EQ(a + -a, Matrix::Zero);
    EXPECT_FALSE(a == Matrix::Identity);

    Matrix nan = Matrix::Identity;
    nan.m[5] = std::numeric_limits<float>::quiet_NaN();
    // A NaN element makes the matrix unequal to itself, so == compares elements as floats rather
    // than as raw bytes.
    EXPECT_FALSE(nan == nan);
}

}  // namespace
