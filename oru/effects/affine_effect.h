// A container that plays a keyframe animation over its children: they are
// drawn moved, scaled, turned and tinted about the effect's position, and
// read the animation's state from the transform stack while they update.
//
//   <affine x="400" y="300" delay="0">
//     <key tm="0"><scale x="1" y="1"/></key>
//     <key tm="1000"><scale x="2" y="2"/><color value="ffffff80"/></key>
//     <image texture="star.png" w="64" h="64"/>
//   </affine>
#pragma once

#include <cstdint>

#include "oru/effects/effect.h"
#include "oru/effects/transform_stack.h"
#include "oru/render/affine_animation.h"

class TiXmlElement;

namespace effects {

class AffineEffect : public Effect
{
public:
    AffineEffect();
    explicit AffineEffect(const TiXmlElement* element);
    ~AffineEffect() override = default;

    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    void Draw() override;
    // The delay is not added to the length: a delayed animation dies early.
    bool IsAlive() const override { return animation.GetLoop() || elapsed <= animation.GetLength(); }
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    render::AffineAnimation animation;
    uint32_t startTime = 0;
    uint32_t elapsed = 0;
    TransformState state;

private:
    AffineEffect* CopySettings() const;
};

void RegisterAffineEffect();

}  // namespace effects
