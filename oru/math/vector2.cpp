/*
 * Reads a vector from an XML element's x and y attribute text through core::ToFloat.
 */
#include "oru/math/vector2.h"

#include <tinyxml.h>

#include "oru/core/text.h"

namespace math {

Vector2 Vector2::FromXml(const TiXmlElement* element)
{
    Vector2 v;
    if (!element)
        return v;
    if (const char* x = element->Attribute("x"))
        v.x = core::ToFloat(x);
    if (const char* y = element->Attribute("y"))
        v.y = core::ToFloat(y);
    return v;
}

}  // namespace math
