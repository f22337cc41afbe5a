// Starts copies of effects picked at random from a list: at its start and on
// every tick of a real-time timer; keeps the copies as its children until
// they end.
//
//   <random_effect count="3" period="250" cycles_count="4" no_move="false">
//     <running_effects><image texture="a.png" w="8" h="8"/><sound sample="b.wav"/></running_effects>
//   </random_effect>
#pragma once

#include <vector>

#include "oru/core/ptr.h"
#include "oru/effects/random_spawner.h"

class TiXmlElement;

namespace effects {

class RandomEffect : public RandomSpawner
{
public:
    RandomEffect() = default;
    explicit RandomEffect(const TiXmlElement* element);
    ~RandomEffect() override;

    // Shares the entries; the copy has no children.
    Effect* Clone() const override;
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // count copies, each of an entry drawn anew; then the tick is counted.
    void Spawn();

    bool noMove = false;
    std::vector<core::ptr<Effect>> entries;

private:
    void SpawnCopies() override;
    void AddCopies(bool startCopies);
};

void RegisterRandomEffect();

}  // namespace effects
