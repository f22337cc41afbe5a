#include "oru/effects/effect_kinds.h"

#include "oru/effects/affine_effect.h"
#include "oru/effects/boids_effect.h"
#include "oru/effects/fly_effect.h"
#include "oru/effects/image_effect.h"
#include "oru/effects/particle_emitter.h"
#include "oru/effects/particle_system.h"
#include "oru/effects/random_effect.h"
#include "oru/effects/random_runner.h"
#include "oru/effects/sprite_effect.h"
#include "oru/effects/text_effect.h"

namespace effects {

// One call per kind, in the order in which the kinds become available.
void RegisterEffectKinds()
{
    RegisterParticleSystem();   // "particle_system"
    RegisterParticleEmitter();  // "particle_emitter", then "emitter"
    RegisterAffineEffect();     // "affine"
    RegisterImageEffect();      // "image"
    RegisterRandomRunner();     // "random_runner"
    RegisterTextEffect();       // "text"
    RegisterRandomEffect();     // "random_effect"
    RegisterFlyEffect();        // "fly"
    RegisterSpriteEffect();     // "sprite"
    RegisterBoidsEffect();      // "boids"
}

} // namespace effects
