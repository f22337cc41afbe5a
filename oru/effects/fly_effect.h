// A container that carries its children from a start point to an end point
// at a given speed along a line bent sideways by a smooth bulge, and on
// arrival starts a finishing effect at the end point in the global layer.
// One end comes from the XML, the other is the effect's position at start.
//
//   <fly to_x="700" to_y="40" speed="400" disp="0.2" rf="0.1">
//     <text font="score.xml">+100</text>
//     <finish_effect><sound sample="ding.wav"/></finish_effect>
//   </fly>
#pragma once

#include <cstdint>

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/math/vector2.h"
#include "oru/render/spline.h"

class TiXmlElement;

namespace effects {

class FlyEffect : public Effect
{
public:
    FlyEffect() = default;
    explicit FlyEffect(const TiXmlElement* element);
    ~FlyEffect() override;

    // Shares the finishing effect; the flight is prepared when it starts.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    void Draw() override;
    bool IsAlive() const override { return !finished && Effect::IsAlive(); }
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // The flight's progress at the time: 0 at the start, 1 at the end, not
    // clamped; a flight of no duration is past its end at once.
    float Progress(uint32_t time) const;

    math::Vector2 from;
    math::Vector2 to;
    math::Vector2 current;
    math::Vector2 normal;
    math::Spline spline;
    float rf = 0.0f;
    float disp = 0.0f;
    float spoint = 0.3f;
    float speed = 200.0f;
    float distance = 0.0f;
    // True: "from" came from the XML and the end is the position at start.
    bool fromGiven = false;
    core::ptr<Effect> finishEffect;
    bool finished = false;
    uint32_t startTime = 0;
    uint32_t duration = 0;

private:
    FlyEffect* CopySettings() const;
};

void RegisterFlyEffect();

}  // namespace effects
