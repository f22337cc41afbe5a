#include "oru/effects/transform_stack.h"

namespace effects {

void TransformStack::Push()
{
    saved.push_back(current);
}

void TransformStack::Pop()
{
    // An unpaired Pop keeps the current state rather than reading nothing.
    if (saved.empty())
        return;
    current = saved.back();
    saved.pop_back();
}

} // namespace effects
