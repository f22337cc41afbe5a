// Starts copies of effects picked at random from a list: at its start and on
// every tick of a real-time timer; keeps the copies as its children until
// they end.
//
//   <random_effect count="3" period="250" cycles_count="4" no_move="false">
//     <running_effects><image texture="a.png" w="8" h="8"/><sound sample="b.wav"/></running_effects>
//   </random_effect>
#pragma once

#include <cstdint>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/effects/timer.h"

class TiXmlElement;

namespace effects {

class RandomEffect : public Effect
{
public:
    RandomEffect() = default;
    explicit RandomEffect(const TiXmlElement* element);
    ~RandomEffect() override;

    // Shares the entries; the copy has no children.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    // A looping spawner stays, even stopped and empty.
    bool IsAlive() const override { return loop || running || !children.empty(); }
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // count copies, each of an entry drawn anew; then the tick is counted.
    void Spawn();

    bool loop = false;
    uint32_t period = 1000;
    // Copies one tick makes at most.
    static constexpr uint32_t kMaxCount = 1000;
    uint32_t count = 0;
    uint32_t cyclesCount = 1;
    uint32_t cycles = 0;
    core::Timer timer;
    bool noMove = false;
    std::vector<core::ptr<Effect>> entries;

private:
    void Spawn(bool startCopies);
};

void RegisterRandomEffect();

}  // namespace effects
