// Starts copies of one effect on every tick of a real-time timer, each at
// the next point of a list of offsets, beginning at a random point and
// wrapping; keeps the copies as its children until they end.
//
//   <random_runner period="500" count="2" cycles_count="3">
//     <points><p x="-20"/><p x="0"/><p x="20"/></points>
//     <running_effect><image texture="star.png" w="8" h="8"/></running_effect>
//   </random_runner>
#pragma once

#include <cstdint>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/effects/random_spawner.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace effects {

class RandomRunner : public RandomSpawner
{
public:
    RandomRunner() = default;
    explicit RandomRunner(const TiXmlElement* element);
    ~RandomRunner() override;

    // Shares the prototype; the copy has no children.
    Effect* Clone() const override;
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    uint32_t pointIndex = 0;
    std::vector<math::Vector2> points;
    // May be empty: then nothing is spawned.
    core::ptr<Effect> prototype;

private:
    void SpawnCopies() override;
};

void RegisterRandomRunner();

}  // namespace effects
