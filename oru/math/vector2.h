// Two-dimensional vector of the plane geometry: positions, sizes, offsets and scales.
#pragma once

class TiXmlElement;

namespace math {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Attributes "x" and "y" when present; each 0 otherwise. A missing element gives (0, 0).
    static Vector2 FromXml(const TiXmlElement* element);

    bool operator==(const Vector2&) const = default;

    static const Vector2 Zero;
    static const Vector2 UnitX;
    static const Vector2 UnitY;
    static const Vector2 NegUnitX;
    static const Vector2 NegUnitY;
    static const Vector2 One;
};

inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::UnitX{1.0f, 0.0f};
inline constexpr Vector2 Vector2::UnitY{0.0f, 1.0f};
inline constexpr Vector2 Vector2::NegUnitX{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::NegUnitY{0.0f, -1.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};

// a + (b - a) * t per component; t is not clamped.
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace math
