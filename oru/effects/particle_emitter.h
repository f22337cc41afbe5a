// Makes particles for a particle system: once (after an optional delay) or
// every period until stopped, each value drawn from a range of the XML.
//
//   <emitter count="30" period="once" delay="0" energy_min="1" energy_max="2">
//     <position left="-5" top="-5" right="5" bottom="5"/>
//     <speed direction="270" spread="60" min="80" max="160"/>
//     <acceleration top="40" bottom="60" radial="10"/>
//     <spin min="-1" max="1"/>
//   </emitter>
#pragma once

#include <cstdint>

#include "oru/effects/effect.h"
#include "oru/effects/timer.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace effects {

class ParticleSystem;

class ParticleEmitter : public Effect
{
public:
    ParticleEmitter();
    explicit ParticleEmitter(const TiXmlElement* element);
    ~ParticleEmitter() override = default;

    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    void Draw() override {}
    bool IsAlive() const override { return running; }
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // Adds n new particles to the nearest particle system above the emitter
    // in the tree being started or updated (through its parents when none
    // is), else to the current one; nothing when there is neither.
    void Emit(uint32_t n);
    ParticleSystem* Target() const;

    uint32_t startTime = 0;
    math::Rect area;
    float direction = 0.0f;
    float halfSpread = 3.1415927f;
    float speedMin = 100.0f, speedMax = 100.0f;
    math::Rect acceleration;
    // Particles one emission makes at most.
    static constexpr uint32_t kMaxCount = 10000;
    uint32_t count = 0;
    core::Timer timer;
    bool once = true;
    float energyMin = 2.0f, energyMax = 2.0f;
    float radialMin = 0.0f, radialMax = 0.0f;
    float tangentialMin = 0.0f, tangentialMax = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f;
    uint32_t delay = 0;
};

void RegisterParticleEmitter();

}  // namespace effects
