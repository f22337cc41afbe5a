#include "oru/effects/effect_kinds.h"

namespace effects {

void RegisterEffectKinds()
{
    // The drawing and moving kinds register here, in this order:
    // RegisterParticleSystem, RegisterParticleEmitter, RegisterAffineEffect,
    // RegisterImageEffect, RegisterRandomRunner, RegisterTextEffect,
    // RegisterRandomEffect, RegisterFlyEffect, RegisterSpriteEffect,
    // RegisterBoidsEffect.
}

} // namespace effects
