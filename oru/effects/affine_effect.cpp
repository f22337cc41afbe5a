/*
 * Implements an effect node that applies an animated transform to its children. Each update and
 * draw evaluates the animation at the time since the effect started, then pushes the resulting
 * matrix and color onto the shared TransformStack for the children. It then runs the base Effect
 * step and pops again, so the stack is balanced around each child call. Draw also wraps the
 * children in a renderer world matrix that is pushed and popped around them.
 */
#include "oru/effects/affine_effect.h"

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/effects/factory.h"
#include "oru/math/matrix.h"
#include "oru/render/render.h"

namespace effects {

namespace {

// The identity matrix and white with alpha 1 form the state before any animation has been
// evaluated.
TransformState IdentityState()
{
    TransformState state;
    state.matrix = math::Matrix::Identity;
    state.color = math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

}  // namespace

AffineEffect::AffineEffect() : state(IdentityState()) {}

AffineEffect::AffineEffect(const TiXmlElement* element)
    : Effect(element), animation(element), state(IdentityState())
{
}

// Only position, animation and start time are copied; elapsed and the evaluated state start fresh,
// and the callers add the children.
AffineEffect* AffineEffect::CopySettings() const
{
    auto* clone = new AffineEffect();
    clone->position = position;
    clone->animation = animation;
    clone->startTime = startTime;
    return clone;
}

Effect* AffineEffect::Clone() const
{
    AffineEffect* clone = CopySettings();
    clone->CloneChildren(*this);
    return clone;
}

Effect* AffineEffect::CloneWithText(const std::string& text) const
{
    AffineEffect* clone = CopySettings();
    clone->CloneChildrenWithText(*this, text);
    return clone;
}

void AffineEffect::UpdateAt(uint32_t time)
{
    // elapsed is stored so that Draw evaluates the animation at the same moment as the last
    // update.
    elapsed = time - startTime;
    animation.Evaluate(elapsed, state.matrix, state.color);
    TransformStack& stack = *TransformStack::Instance();
    stack.Push();
    stack.Set(state);
    Effect::UpdateAt(time);
    stack.Pop();
}

void AffineEffect::Draw()
{
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    // With no renderer, nothing has been pushed yet, so the method returns with no world or stack
    // entry left to pop.
    if (renderer == nullptr)
        return;
    renderer->PushWorld();
    renderer->MultiplyWorld(math::Matrix::Translation(position.x, position.y, 0.0f));
    animation.Evaluate(elapsed, state.matrix, state.color);
    TransformStack& stack = *TransformStack::Instance();
    stack.Push();
    stack.Set(state);
    // The animation acts about the effect's position.
    renderer->MultiplyWorld(state.matrix);
    renderer->MultiplyWorld(math::Matrix::Translation(-position.x, -position.y, 0.0f));
    Effect::Draw();
    stack.Pop();
    renderer->PopWorld();
}

void AffineEffect::OnStart()
{
    startTime = core::Singleton<core::Clock>::Instance()->GetTime();
}

Effect* AffineEffect::Create(const TiXmlElement* element)
{
    return new AffineEffect(element);
}

void RegisterAffineEffect()
{
    // Makes "affine" elements build this effect through the factory.
    Factory::Instance()->Register("affine", &AffineEffect::Create);
}

}  // namespace effects
