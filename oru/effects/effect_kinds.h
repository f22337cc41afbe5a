// The registration of the drawing and moving effect kinds, called by
// RegisterEffects after the container and the sound kind. It registers, in
// this order: "particle_system", "particle_emitter" and "emitter",
// "affine", "image", "random_runner", "text", "random_effect", "fly",
// "sprite", "boids" (each kind through its own Register... function).
#pragma once

namespace effects {

void RegisterEffectKinds();

} // namespace effects
