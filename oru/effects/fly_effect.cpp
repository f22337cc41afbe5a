/*
 * Carries the children along a bent path between two points. The constructor reads the settings
 * from the XML. OnStart must run before any update: it fills in the missing end from the position
 * and works out the distance, the sideways normal, the bend spline and the duration. UpdateAt
 * places the flight point and lets the children update with that offset on the transform stack.
 * When the flight passes its end, UpdateAt starts one finishing copy, and Draw shifts the world
 * matrix by the same offset.
 */
#include "oru/effects/fly_effect.h"

#include <cmath>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/effect_layer.h"
#include "oru/effects/factory.h"
#include "oru/effects/transform_stack.h"
#include "oru/math/matrix.h"
#include "oru/render/render.h"

namespace effects {

namespace {

// A missing attribute reads 0.
float Number(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? core::ToFloat(text) : 0.0f;
}

void SetState(const math::Matrix& matrix)
{
    TransformState state;
    state.matrix = matrix;
    state.color = math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    TransformStack::Instance()->Set(state);
}

}  // namespace

FlyEffect::FlyEffect(const TiXmlElement* element) : Effect(element), from(position), to(position)
{
    if (const char* text = element->Attribute("speed"))
        speed = core::ToFloat(text);
    if (const char* text = element->Attribute("disp"))
        disp = core::ToFloat(text);
    if (const char* text = element->Attribute("rf"))
        rf = core::ToFloat(text);
    if (const char* text = element->Attribute("spoint"))
        spoint = core::ToFloat(text);
    // When both ends are given, from_x wins: fromGiven ends true and OnStart replaces to with the
    // position.
    if (element->Attribute("to_x") != nullptr) {
        to = math::Vector2(Number(element, "to_x"), Number(element, "to_y"));
        fromGiven = false;
    }
    if (element->Attribute("from_x") != nullptr) {
        from = math::Vector2(Number(element, "from_x"), Number(element, "from_y"));
        fromGiven = true;
    }
    // A plain effect built from this element holds the finishing children, and every clone shares
    // it.
    if (const TiXmlElement* finish = element->FirstChildElement("finish_effect"))
        finishEffect = core::ptr<Effect>(new Effect(finish));
}

FlyEffect::~FlyEffect() = default;

// The flight state (current point, normal, spline, start time, duration, finished) is not copied;
// OnStart fills it.
FlyEffect* FlyEffect::CopySettings() const
{
    auto* clone = new FlyEffect();
    clone->position = position;
    clone->from = from;
    clone->to = to;
    clone->fromGiven = fromGiven;
    clone->speed = speed;
    clone->disp = disp;
    clone->rf = rf;
    clone->spoint = spoint;
    clone->finishEffect = finishEffect;
    return clone;
}

Effect* FlyEffect::Clone() const
{
    FlyEffect* clone = CopySettings();
    clone->CloneChildren(*this);
    return clone;
}

Effect* FlyEffect::CloneWithText(const std::string& text) const
{
    FlyEffect* clone = CopySettings();
    clone->CloneChildrenWithText(*this, text);
    return clone;
}

void FlyEffect::OnStart()
{
    startTime = core::Singleton<core::Clock>::Instance()->GetTime();
    if (fromGiven)
        to = position;
    else
        from = position;
    current = from;
    finished = false;
    const float dx = to.x - from.x, dy = to.y - from.y;
    distance = std::sqrt(dx * dx + dy * dy);
    // (-dy, dx) is the path direction turned a quarter turn; for a flight of zero length it stays
    // (0, 0), so the path does not bend.
    normal = math::Vector2(-dy, dx);
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    if (length > 1e-8f)
        normal = math::Vector2(normal.x / length, normal.y / length);
    // The bulge height is disp plus a random amount in [-rf, rf], drawn once for the whole flight.
    const float r = core::Singleton<core::Random>::Instance()->Range(-rf, rf);
    spline.Clear();
    // The control points at 0 and 1 carry no offset and the bulge sits at spoint; the spline's
    // value is in units of the flight's length.
    spline.AddPoint(0.0f, 0.0f);
    spline.AddPoint(spoint, disp + r);
    spline.AddPoint(1.0f, 0.0f);
    spline.Build();
    // Held within the unsigned range; a speed of 0 or less gives 0.
    const double ms = speed > 0.0f ? double(distance) * 1000.0 / double(speed) : 0.0;
    // A 500-unit flight at speed 400 lasts 500 * 1000 / 400 = 1250.
    duration = ms >= 4294967295.0 ? 4294967295u : uint32_t(ms);
}

float FlyEffect::Progress(uint32_t time) const
{
    if (duration == 0)
        return 2.0f;
    return float(time - startTime) / float(duration);
}

void FlyEffect::UpdateAt(uint32_t time)
{
    const float u = Progress(time);
    // A flight of no duration stands at its end.
    if (duration == 0) {
        current = to;
    } else {
        const math::Vector2 p = math::Lerp(from, to, u);
        if (disp != 0.0f || rf != 0.0f) {
            // A spline value of 0.2 on a 500-unit flight moves the point 100 units along the
            // normal.
            const float s = spline.Evaluate(u) * distance;
            current = math::Vector2(p.x + normal.x * s, p.y + normal.y * s);
        } else {
            current = p;
        }
    }
    // The state is overwritten, not pushed.
    SetState(math::Matrix::Translation(current.x - position.x, current.y - position.y, 0.0f));
    Effect::UpdateAt(time);
    SetState(math::Matrix::Identity);
    // This runs only once: the copy goes to the global layer at the end point, and finished makes
    // IsAlive false even when there is no finishing effect.
    if (u > 1.0f && !finished) {
        if (finishEffect) {
            core::ptr<Effect> copy(finishEffect->Clone());
            copy->SetPosition(to);
            EffectLayer::Instance()->AddEffect(copy);
        }
        finished = true;
    }
}

void FlyEffect::Draw()
{
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer == nullptr)
        return;
    renderer->PushWorld();
    // The three translations add up to current minus position, the same offset the update used, so
    // children drawn at their own positions appear at the flight point.
    renderer->MultiplyWorld(math::Matrix::Translation(position.x, position.y, 0.0f));
    renderer->MultiplyWorld(math::Matrix::Translation(current.x - position.x, current.y - position.y, 0.0f));
    renderer->MultiplyWorld(math::Matrix::Translation(-position.x, -position.y, 0.0f));
    Effect::Draw();
    renderer->PopWorld();
}

Effect* FlyEffect::Create(const TiXmlElement* element)
{
    return new FlyEffect(element);
}

void RegisterFlyEffect()
{
    Factory::Instance()->Register("fly", &FlyEffect::Create);
}

}  // namespace effects
