/*
 * Constructs rectangles from corners or XML attributes, moves, resizes and clips them in place,
 * and tests them against segments and other rectangles. The XML constructors start from zero,
 * apply Load, then Normalize. The segment test builds on Segment::Intersects and checks the end
 * points first.
 */
#include "oru/math/rect.h"

#include <algorithm>
#include <utility>

#include <tinyxml.h>

#include "oru/core/text.h"
#include "oru/math/segment.h"

namespace math {

Rect::Rect(const Vector2& a, const Vector2& b) : left(a.x), top(a.y), right(b.x), bottom(b.y)
{
    Normalize();
}

Rect::Rect(const TiXmlElement* element)
{
    Load(element);
    Normalize();
}

Rect::Rect(const TiXmlNode* node) : Rect(node ? node->ToElement() : nullptr) {}

void Rect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void Rect::Offset(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void Rect::MoveTo(float x, float y)
{
    // Keeps the current width and height, inverted ones included, so only the position changes.
    const float width = right - left;
    const float height = bottom - top;
    left = x;
    top = y;
    right = x + width;
    bottom = y + height;
}

void Rect::SetSize(float w, float h)
{
    // Not normalised: a negative w leaves right less than left.
    right = left + w;
    bottom = top + h;
}

void Rect::SetSize(const Vector2& size)
{
    SetSize(size.x, size.y);
}

void Rect::Clip(const Rect& other)
{
    // (0, 0, 4, 4) clipped by (2, 3, 6, 8) becomes (2, 3, 4, 4); clipped by (5, 5, 6, 6) it
    // becomes (5, 5, 4, 4).
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
}

namespace {

bool Inside(const Rect& r, const Vector2& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

}  // namespace

bool Rect::IntersectsSegment(const Vector2& p1, const Vector2& p2) const
{
    // An end point inside covers a segment lying wholly within the rectangle, which crosses no
    // edge.
    if (Inside(*this, p1) || Inside(*this, p2))
        return true;
    const Segment segment(p1, p2);
    const Segment edges[] = {
        {left, top, right, top},
        {right, top, right, bottom},
        {right, bottom, left, bottom},
        {left, bottom, left, top},
    };
    for (const Segment& edge : edges) {
        if (segment.Intersects(edge))
            return true;
    }
    return false;
}

bool Rect::Intersects(const Rect& other) const
{
    // Overlap of the two areas: a diagonal test alone would miss a rectangle
    // that encloses this one, or one that overlaps only off its diagonal.
    Rect a = *this;
    Rect b = other;
    a.Normalize();
    b.Normalize();
    // Shared edges count: (0, 0, 2, 2) and (2, 0, 4, 2) intersect.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

namespace {

bool ReadAttribute(const TiXmlElement* element, const char* name, float& value)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    value = core::ToFloat(text);
    return true;
}

}  // namespace

void Rect::Load(const TiXmlElement* element)
{
    if (!element)
        return;
    float v = 0.0f;
    // Later attributes win. Left overrides x and top overrides y; then right, w and width each
    // replace right, in that order. So x="2" w="5" gives left 2 and right 7.
    if (ReadAttribute(element, "x", v))
        left = right = v;
    if (ReadAttribute(element, "y", v))
        top = bottom = v;
    if (ReadAttribute(element, "left", v))
        left = right = v;
    if (ReadAttribute(element, "top", v))
        top = bottom = v;
    const bool hasRight = ReadAttribute(element, "right", v);
    if (hasRight)
        right = v;
    const bool hasBottom = ReadAttribute(element, "bottom", v);
    if (hasBottom)
        bottom = v;
    const bool hasW = ReadAttribute(element, "w", v);
    if (hasW)
        right = left + v;
    const bool hasH = ReadAttribute(element, "h", v);
    if (hasH)
        bottom = top + v;
    const bool hasWidth = ReadAttribute(element, "width", v);
    if (hasWidth)
        right = left + v;
    const bool hasHeight = ReadAttribute(element, "height", v);
    if (hasHeight)
        bottom = top + v;
    // A side given no size collapses onto its start, so a Load with no attributes keeps the
    // existing top-left corner and makes the rectangle zero-sized.
    if (!hasH && !hasBottom && !hasHeight)
        bottom = top;
    if (!hasW && !hasRight && !hasWidth)
        right = left;
}

}  // namespace math
