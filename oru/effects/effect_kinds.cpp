#include "oru/effects/effect_kinds.h"

namespace effects {

// Each kind's own registration function goes here, one call each, in this
// order (the order in which the kinds become available):
//   RegisterParticleSystem();   "particle_system"
//   RegisterParticleEmitter();  "particle_emitter", then "emitter"
//   RegisterAffineEffect();     "affine"
//   RegisterImageEffect();      "image"
//   RegisterRandomRunner();     "random_runner"
//   RegisterTextEffect();       "text"
//   RegisterRandomEffect();     "random_effect"
//   RegisterFlyEffect();        "fly"
//   RegisterSpriteEffect();     "sprite"
//   RegisterBoidsEffect();      "boids"
void RegisterEffectKinds() {}

} // namespace effects
