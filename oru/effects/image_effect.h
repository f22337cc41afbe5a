// A picture centred on the effect's position, drawn in the colour of the
// transform stack (an enclosing affine effect's, else opaque white).
//
//   <image texture="star.png" w="64" h="32"><rect right="0.5" bottom="1"/></image>
#pragma once

#include "oru/effects/effect.h"
#include "oru/math/rect.h"
#include "oru/render/tile.h"

class TiXmlElement;

namespace effects {

class ImageEffect : public Effect
{
public:
    ImageEffect() = default;
    explicit ImageEffect(const TiXmlElement* element);
    ~ImageEffect() override = default;

    // Shares the texture and the child effects.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void Update() override {}
    void UpdateAt(uint32_t /*time*/) override {}
    void Draw() override;
    bool IsAlive() const override { return running; }

    static Effect* Create(const TiXmlElement* element);

    render::Tile tile;
    // Only its size matters: every draw centres it on the position.
    math::Rect rect;
    float half_width = 0.0f;
    float half_height = 0.0f;
};

void RegisterImageEffect();

}  // namespace effects
