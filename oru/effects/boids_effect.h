// A flock of sprites moved by cohesion, separation and alignment, pushed back
// into a bounding rectangle and, when asked, fleeing the mouse. Every boid
// draws its own copy of one sprite, turned to its direction of travel.
//
//   <boids filename="data/sprites/fish.xml" count="8" max_speed="300" from_mouse_k="1">
//     <bound left="0" top="0" right="800" bottom="600"/>
//   </boids>
#pragma once

#include <cstdint>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace game {
class Sprite;
}

namespace effects {

struct Boid {
    uint32_t id = 0;  // its index at creation; a boid knows itself by it
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;  // pixels per second
    core::ptr<game::Sprite> sprite;  // empty when the flock has no sprite
};

class BoidsEffect : public Effect
{
public:
    BoidsEffect() = default;
    explicit BoidsEffect(const TiXmlElement* element);
    ~BoidsEffect() override;

    // The copy's boids share their sprites with these; children are shared.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    void Draw() override;
    bool IsAlive() const override { return running; }
    void OnStart() override;

    static Effect* Create(const TiXmlElement* element);

    // One move of the whole flock to the time; boids earlier in the order
    // have moved already when the later ones look at them.
    void Step(uint32_t time);
    bool IsVisible(const Boid& boid, const Boid& other) const;
    math::Vector2 CohesionForce(const Boid& boid) const;
    math::Vector2 SeparationForce(const Boid& boid) const;
    math::Vector2 AlignmentForce(const Boid& boid) const;
    math::Vector2 BoundForce(const Boid& boid) const;
    math::Vector2 MouseForce(const Boid& boid, const math::Vector2& mouse) const;
    // The direction of travel plus pi: sprites are drawn facing left.
    static float Heading(const Boid& boid);

    // A file cannot ask for more boids than this; each step costs the
    // square of the flock.
    static constexpr uint32_t kMaxCount = 1000;

    core::ptr<game::Sprite> sprite;
    std::vector<Boid> boids;
    uint32_t lastStep = 0;
    float maxSpeed = 500.0f;
    float minSpeed = 100.0f;
    float cohesionK = 1.0f;
    float separationK = 1.0f;
    float alignmentK = 1.0f;
    float fromMouseK = 0.0f;
    float minDistance = 10.0f;
    float visDistance = 100.0f;
    math::Rect bound{-50.0f, -50.0f, 850.0f, 650.0f};
    int32_t filtering = 2;
};

void RegisterBoidsEffect();

}  // namespace effects
