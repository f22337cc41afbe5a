// The one matrix-and-colour state through which container kinds pass a
// transform to the effects below them during one update or draw pass. Set
// replaces the state; nothing here composes.
//
//   auto* stack = effects::TransformStack::Instance();
//   stack->Push(); stack->Set(state); ...children...; stack->Pop();
#pragma once

#include <vector>

#include "oru/core/singleton.h"
#include "oru/math/color.h"
#include "oru/math/matrix.h"

namespace effects {

struct TransformState
{
    math::Matrix matrix = math::Matrix::Identity;
    math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class TransformStack : public core::Singleton<TransformStack>
{
public:
    // Identity and opaque white, nothing saved.
    TransformStack() = default;

    // Saves a copy of the current state.
    void Push();
    // Restores the last saved state; with nothing saved it does nothing.
    void Pop();
    void Set(const TransformState& state) { current = state; }
    void SetMatrix(const math::Matrix& matrix) { current.matrix = matrix; }
    void SetColor(const math::Color& color) { current.color = color; }
    const math::Matrix& GetMatrix() const { return current.matrix; }
    const math::Color& GetColor() const { return current.color; }
    const TransformState& GetState() const { return current; }
    // How many states are saved.
    size_t Depth() const { return saved.size(); }

private:
    TransformState current;
    std::vector<TransformState> saved;
};

} // namespace effects
