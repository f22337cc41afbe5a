// An animated sprite from a sprite file, drawn at the effect's position. The
// prototype and all its clones share one sprite, so live copies show the
// same frame, each at its own place.
//
//   <sprite filename="data/sprites/spark.xml" x="0" y="0"/>
#pragma once

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"

class TiXmlElement;

namespace game {
class Sprite;
}

namespace effects {

class SpriteEffect : public Effect
{
public:
    SpriteEffect() = default;
    explicit SpriteEffect(const TiXmlElement* element);
    ~SpriteEffect() override;

    // Shares the sprite and the child effects.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void Update() override;
    void UpdateAt(uint32_t time) override;
    void Draw() override;
    bool IsAlive() const override { return running; }

    static Effect* Create(const TiXmlElement* element);

    // Empty when the element names no file.
    core::ptr<game::Sprite> sprite;
};

void RegisterSpriteEffect();

}  // namespace effects
