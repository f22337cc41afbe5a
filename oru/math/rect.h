// Axis-aligned rectangle: screen and window areas, sprite bounds, texture coordinates.
// Screen-like axes: y grows downwards, so top is the smallest y.
#pragma once

#include "oru/math/vector2.h"

class TiXmlElement;
class TiXmlNode;

namespace math {

// Plain value, also the non-polymorphic base of sprites and particle systems.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr Rect() = default;
    // Taken as given, not normalised.
    constexpr Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    // Two opposite corners in any order.
    Rect(const Vector2& a, const Vector2& b);
    // Zero, then the element's rectangle attributes, then normalised.
    explicit Rect(const TiXmlElement* element);
    // The node must be an element; anything else (or nothing) gives the zero rectangle.
    explicit Rect(const TiXmlNode* node);

    void Normalize();
    void Offset(float dx, float dy);
    void MoveTo(float x, float y);
    void SetSize(float w, float h);
    void SetSize(const Vector2& size);
    // Intersection in place; an empty result comes out inverted, not emptied.
    void Clip(const Rect& other);

    // Inclusive of the edges.
    bool IntersectsSegment(const Vector2& p1, const Vector2& p2) const;
    // Inclusive overlap of the two areas, either rectangle normalised first.
    bool Intersects(const Rect& other) const;

    // Applies the rectangle attributes of the element; does not normalise.
    void Load(const TiXmlElement* element);

    static const Rect Zero;
    static const Rect Unit;
};

inline constexpr Rect Rect::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Rect Rect::Unit{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace math
