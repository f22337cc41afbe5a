/*
 * Simulates a flock of boids on a sprite. The constructor reads tuning attributes and places every
 * boid at the effect's position with a random velocity. OnStart stamps lastStep from the game
 * clock, and each UpdateAt moves the flock by the time since then. Each step adds the force
 * helpers to every boid's velocity, limits its speed and moves it. Draw turns each boid's sprite
 * by Heading under the effect's filtering mode, then puts the renderer's previous mode back.
 */
#include "oru/effects/boids_effect.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"
#include "oru/game/sprite.h"
#include "oru/input/mouse.h"
#include "oru/math/matrix.h"
#include "oru/render/render.h"

namespace effects {

namespace {

constexpr float kPi = 3.1415927f;

// v divided by its length, or v itself when it has practically none.
math::Vector2 Unit(float x, float y)
{
    // The threshold avoids dividing by zero. A zero vector comes back as (0, 0), so in IsVisible
    // the dot product is 0 and the other boid is not seen.
    const float length = std::sqrt(x * x + y * y);
    if (length > 1e-8f)
        return {x / length, y / length};
    return {x, y};
}

void ReadFloat(const TiXmlElement* element, const char* name, float& value)
{
    if (const char* text = element->Attribute(name))
        value = core::ToFloat(text);
}

}  // namespace

BoidsEffect::BoidsEffect(const TiXmlElement* element) : Effect(element)
{
    if (const char* name = element->Attribute("filename"))
        sprite = core::ptr<game::Sprite>(new game::Sprite(std::string(name)));
    // Any other mode name, or no attribute, keeps the current value, which is 2 by default.
    if (const char* text = element->Attribute("filtering")) {
        const std::string mode(text);
        if (mode == "point")
            filtering = 1;
        else if (mode == "linear")
            filtering = 2;
        else if (mode == "anisotropic")
            filtering = 3;
    }
    // With no "count" attribute the flock has 5 boids. A value over kMaxCount is logged and cut to
    // kMaxCount.
    const uint32_t count = ReadCount(element, "count", 5, kMaxCount);
    ReadFloat(element, "min_speed", minSpeed);
    ReadFloat(element, "max_speed", maxSpeed);
    ReadFloat(element, "min_distance", minDistance);
    ReadFloat(element, "vis_distance", visDistance);
    ReadFloat(element, "cohesion_k", cohesionK);
    ReadFloat(element, "separation_k", separationK);
    ReadFloat(element, "alignment_k", alignmentK);
    ReadFloat(element, "from_mouse_k", fromMouseK);
    // Without a "bound" child the default rectangle from the header is kept.
    if (const TiXmlElement* child = element->FirstChildElement("bound"))
        bound = math::Rect(child);

    core::Random& random = *core::Singleton<core::Random>::Instance();
    boids.reserve(count);
    // All boids start on the same point, so at first none can see another: the offset is (0, 0)
    // and the dot product is 0. Cohesion, separation and alignment stay zero until the random
    // velocities spread them apart.
    for (uint32_t i = 0; i < count; ++i) {
        Boid boid;
        boid.id = i;
        boid.x = position.x;
        boid.y = position.y;
        boid.vy = random.Range(-20.0f, 20.0f);
        boid.vx = random.Range(-50.0f, 50.0f);
        if (sprite)
            boid.sprite = sprite->Clone();
        boids.push_back(boid);
    }
}

BoidsEffect::~BoidsEffect() = default;

// Copies the fields one by one, so a new field must be added here as well. The clone keeps the
// running flag and the current boid positions.
Effect* BoidsEffect::Clone() const
{
    auto* clone = new BoidsEffect();
    clone->position = position;
    clone->running = running;
    clone->children = children;
    clone->sprite = sprite;
    clone->boids = boids;
    clone->lastStep = lastStep;
    clone->maxSpeed = maxSpeed;
    clone->minSpeed = minSpeed;
    clone->cohesionK = cohesionK;
    clone->separationK = separationK;
    clone->alignmentK = alignmentK;
    clone->fromMouseK = fromMouseK;
    clone->minDistance = minDistance;
    clone->visDistance = visDistance;
    clone->bound = bound;
    clone->filtering = filtering;
    return clone;
}

Effect* BoidsEffect::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

// Only the flock moves here. lastStep is advanced after Step, so the next step's dt covers just
// the time since this one.
void BoidsEffect::UpdateAt(uint32_t time)
{
    Step(time);
    lastStep = time;
}

// Without this stamp the first step would measure dt from time 0 and throw every boid far off.
void BoidsEffect::OnStart()
{
    lastStep = core::Singleton<core::Clock>::Instance()->GetTime();
}

// The other boid is seen when it lies ahead, with a positive dot product of direction and offset,
// and within visDistance. For example, a boid moving along (1, 0) sees one at offset (30, 40): the
// dot product is 0.6 and the distance is 50, which is at most 100. It does not see one at (-30,
// 40).
bool BoidsEffect::IsVisible(const Boid& boid, const Boid& other) const
{
    const math::Vector2 u = Unit(boid.vx, boid.vy);
    const float dx = other.x - boid.x, dy = other.y - boid.y;
    const math::Vector2 w = Unit(dx, dy);
    return u.x * w.x + u.y * w.y > 0.0f && std::sqrt(dx * dx + dy * dy) <= visDistance;
}

// Pulls toward the centroid of the seen boids by a hundredth of the offset. A centroid 100 px to
// the right gives +1 to vx before cohesionK.
math::Vector2 BoidsEffect::CohesionForce(const Boid& boid) const
{
    float sx = 0.0f, sy = 0.0f;
    int seen = 0;
    for (const Boid& other : boids)
        if (other.id != boid.id && IsVisible(boid, other)) {
            sx += other.x;
            sy += other.y;
            ++seen;
        }
    if (seen == 0)
        return {};
    return {(sx / float(seen) - boid.x) * 0.01f, (sy / float(seen) - boid.y) * 0.01f};
}

// Sums the raw offsets away from each seen boid closer than minDistance. They are not normalised,
// so a boid 6 px away adds 6 and a nearer one pushes less.
math::Vector2 BoidsEffect::SeparationForce(const Boid& boid) const
{
    math::Vector2 force;
    for (const Boid& other : boids) {
        if (other.id == boid.id || !IsVisible(boid, other))
            continue;
        const float dx = boid.x - other.x, dy = boid.y - other.y;
        if (std::sqrt(dx * dx + dy * dy) < minDistance) {
            force.x += dx;
            force.y += dy;
        }
    }
    return force;
}

// Steers by an eighth of the gap between the seen boids' mean velocity and the boid's own. A mean
// vx of 80 against its 40 gives +5.
math::Vector2 BoidsEffect::AlignmentForce(const Boid& boid) const
{
    float sx = 0.0f, sy = 0.0f;
    int seen = 0;
    for (const Boid& other : boids)
        if (other.id != boid.id && IsVisible(boid, other)) {
            sx += other.vx;
            sy += other.vy;
            ++seen;
        }
    if (seen == 0)
        return {};
    return {(sx / float(seen) - boid.vx) * 0.125f, (sy / float(seen) - boid.vy) * 0.125f};
}

// A fixed 50 px/s back toward the rectangle is added on each axis where the boid is outside it.
// Inside, the force is zero.
math::Vector2 BoidsEffect::BoundForce(const Boid& boid) const
{
    math::Vector2 force;
    if (boid.x < bound.left)
        force.x = 50.0f;
    else if (boid.x > bound.right)
        force.x = -50.0f;
    if (boid.y < bound.top)
        force.y = 50.0f;
    else if (boid.y > bound.bottom)
        force.y = -50.0f;
    return force;
}

// Points away from the pointer when it is within visDistance. With the default fromMouseK of 0 it
// has no effect.
math::Vector2 BoidsEffect::MouseForce(const Boid& boid, const math::Vector2& mouse) const
{
    const float dx = boid.x - mouse.x, dy = boid.y - mouse.y;
    if (std::sqrt(dx * dx + dy * dy) < visDistance)
        return {dx, dy};
    return {};
}

void BoidsEffect::Step(uint32_t time)
{
    // Times are in milliseconds, so a 16 ms gap gives dt = 0.016 s.
    const float dt = float(time - lastStep) / 1000.0f;
    input::Mouse& mouse = *core::Singleton<input::Mouse>::Instance();
    for (Boid& boid : boids) {
        const math::Vector2 p = mouse.GetPosition();
        // The forces read the boid's stored state, while the new velocity builds up in locals and
        // is written back only after limiting.
        float vx = boid.vx, vy = boid.vy;
        const math::Vector2 cohesion = CohesionForce(boid);
        vx += cohesion.x * cohesionK;
        vy += cohesion.y * cohesionK;
        const math::Vector2 separation = SeparationForce(boid);
        vx += separation.x * separationK;
        vy += separation.y * separationK;
        const math::Vector2 alignment = AlignmentForce(boid);
        vx += alignment.x * alignmentK;
        vy += alignment.y * alignmentK;
        const math::Vector2 back = BoundForce(boid);
        vx += back.x;
        vy += back.y;
        const math::Vector2 flight = MouseForce(boid, p);
        vx += flight.x * fromMouseK;
        vy += flight.y * fromMouseK;
        // A slow boid speeds up by a tenth per step.
        const float speed2 = vx * vx + vy * vy;
        // A velocity of (600, 800), speed 1000, with maxSpeed 500 is rescaled to (300, 400). A
        // zero velocity stays zero under the 1.1 factor.
        if (speed2 > maxSpeed * maxSpeed) {
            const float scale = maxSpeed / std::sqrt(speed2);
            vx *= scale;
            vy *= scale;
        } else if (speed2 < minSpeed * minSpeed) {
            vx *= 1.1f;
            vy *= 1.1f;
        }
        boid.vx = vx;
        boid.vy = vy;
        // Position moves with the new, limited velocity.
        boid.x += vx * dt;
        boid.y += vy * dt;
    }
}

// Traced through the branches: (1, 0) gives pi, (-1, 0) gives 0, (0, 1) gives 3pi/2, and a zero
// velocity takes the third branch and gives pi/2.
float BoidsEffect::Heading(const Boid& boid)
{
    const math::Vector2 u = Unit(boid.vx, boid.vy);
    if (u.x > 0.0f && u.y > 0.0f)
        return kPi + std::acos(u.x);
    if (u.x > 0.0f)
        return kPi / 2.0f + std::acos(-u.y);
    if (u.y <= 0.0f)
        return std::acos(-u.x);
    return 3.0f * kPi / 2.0f + std::acos(u.y);
}

void BoidsEffect::Draw()
{
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    // With no rendering implementation nothing is drawn, and the filtering mode is left alone.
    if (renderer == nullptr)
        return;
    const int previous = renderer->GetFiltering();
    renderer->SetFiltering(filtering);
    // Boids without a sprite are not drawn.
    for (Boid& boid : boids) {
        if (!boid.sprite)
            continue;
        boid.sprite->SetPosition(math::Vector2(boid.x, boid.y));
        // PushWorld and PopWorld keep each boid's rotation to its own draw.
        renderer->PushWorld();
        const float theta = Heading(boid);
        renderer->MultiplyWorld(math::Matrix::Translation(boid.x, boid.y, 0.0f) *
                                math::Matrix::Rotation(theta, 0.0f, 0.0f, 1.0f) *
                                math::Matrix::Translation(-boid.x, -boid.y, 0.0f));
        boid.sprite->Draw();
        renderer->PopWorld();
    }
    renderer->SetFiltering(previous);
}

Effect* BoidsEffect::Create(const TiXmlElement* element)
{
    return new BoidsEffect(element);
}

void RegisterBoidsEffect()
{
    // Registers the creator under "boids".
    Factory::Instance()->Register("boids", &BoidsEffect::Create);
}

}  // namespace effects
