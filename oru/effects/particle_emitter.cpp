/*
 * Reads an emitter's ranges from the XML and turns them into particles for a particle system.
 * OnStart records the start time; a one-shot emitter with no delay also emits then. Otherwise
 * UpdateAt emits once after the delay, or every period. Each emission finds its system through
 * Target and fills each particle with random draws from the stored ranges. Clones copy every
 * setting and the timer.
 */
#include "oru/effects/particle_emitter.h"

#include <cmath>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"
#include "oru/effects/particle_system.h"
#include "oru/effects/transform_stack.h"
#include "oru/math/matrix.h"

namespace effects {

namespace {

constexpr float kPi = 3.1415927f;

float Radians(float degrees)
{
    // (d + d) * pi / 360 equals d * pi / 180: 90 degrees gives pi / 2.
    return (degrees + degrees) * kPi / 360.0f;
}

// The plain name sets both bounds, "_min" both again, "_max" the upper one.
void ReadRange(const TiXmlElement* element, const std::string& name, float& low, float& high)
{
    // energy="1" energy_max="3" gives the range 1 to 3; energy_min alone fixes both bounds.
    if (const char* text = element->Attribute(name.c_str()))
        low = high = core::ToFloat(text);
    if (const char* text = element->Attribute((name + "_min").c_str()))
        low = high = core::ToFloat(text);
    if (const char* text = element->Attribute((name + "_max").c_str()))
        high = core::ToFloat(text);
}

float FloatAttribute(const TiXmlElement* element, const char* name, float fallback)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? core::ToFloat(text) : fallback;
}

// Truncated toward zero; held within the integers (not a number reads 0),
// so a wild bound in a file cannot overflow the conversion.
int WholeBound(float value)
{
    // This is the largest float below 2^31, so converting it to int is exact.
    constexpr float kLimit = 2147483520.0f;
    if (!(value == value))
        return 0;
    if (value >= kLimit)
        return int(kLimit);
    if (value <= -kLimit)
        return -int(kLimit);
    return int(value);
}

core::Random& Random()
{
    return *core::Singleton<core::Random>::Instance();
}

}  // namespace

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::ParticleEmitter(const TiXmlElement* element) : Effect(element)
{
    count = ReadCount(element, "count", count, kMaxCount);
    // Any value other than "once" makes the emitter periodic with that period; without the
    // attribute it fires once.
    if (const char* text = element->Attribute("period")) {
        if (std::string(text) != "once") {
            once = false;
            timer.period = core::ToUInt(text);
        }
    }
    if (const char* text = element->Attribute("delay"))
        delay = core::ToUInt(text);
    ReadRange(element, "energy", energyMin, energyMax);

    if (const TiXmlElement* child = element->FirstChildElement("position"))
        area = math::Rect(child);
    // With no spread given, the emitter throws in every direction: 360 degrees gives halfSpread
    // pi.
    float spread = 360.0f;
    if (const TiXmlElement* child = element->FirstChildElement("speed")) {
        if (const char* text = child->Attribute("direction"))
            direction = Radians(core::ToFloat(text));
        if (const char* text = child->Attribute("spread"))
            spread = core::ToFloat(text);
        speedMin = FloatAttribute(child, "min", speedMin);
        speedMax = FloatAttribute(child, "max", speedMax);
    }
    halfSpread = Radians(spread) * 0.5f;
    if (const TiXmlElement* child = element->FirstChildElement("acceleration")) {
        // The rectangle's top and bottom bound the vertical acceleration, and its left and right
        // the horizontal one.
        acceleration = math::Rect(child);
        ReadRange(child, "radial", radialMin, radialMax);
        ReadRange(child, "tangential", tangentialMin, tangentialMax);
    }
    if (const TiXmlElement* child = element->FirstChildElement("spin")) {
        spinMin = FloatAttribute(child, "min", spinMin);
        spinMax = FloatAttribute(child, "max", spinMax);
    }
}

Effect* ParticleEmitter::Clone() const
{
    auto* clone = new ParticleEmitter();
    clone->position = position;
    clone->running = running;
    clone->startTime = startTime;
    clone->area = area;
    clone->direction = direction;
    clone->halfSpread = halfSpread;
    clone->speedMin = speedMin;
    clone->speedMax = speedMax;
    clone->acceleration = acceleration;
    clone->count = count;
    clone->timer = timer;
    clone->once = once;
    clone->energyMin = energyMin;
    clone->energyMax = energyMax;
    clone->radialMin = radialMin;
    clone->radialMax = radialMax;
    clone->tangentialMin = tangentialMin;
    clone->tangentialMax = tangentialMax;
    clone->spinMin = spinMin;
    clone->spinMax = spinMax;
    clone->delay = delay;
    clone->CloneChildren(*this);
    return clone;
}

Effect* ParticleEmitter::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void ParticleEmitter::UpdateAt(uint32_t time)
{
    if (!running)
        return;
    if (once) {
        // The unsigned difference is measured from the start; after the one emission, running
        // turns false and IsAlive ends the emitter.
        if (time - startTime >= delay) {
            Emit(count);
            running = false;
        }
        return;
    }
    // The schedule restarts at each emission, so it follows the frames.
    const uint32_t due = time - delay;
    // The signed difference stays right when the clock wraps, and a due time before the timer's
    // start emits nothing. With delay 0, period 100 and the last emission at 1000, an update at
    // 1130 emits, and the next emission comes no sooner than 1230.
    if (int32_t(due - timer.start) >= int32_t(timer.period)) {
        timer.start = due;
        Emit(count);
    }
}

void ParticleEmitter::OnStart()
{
    timer.Reset(0);
    startTime = core::Singleton<core::Clock>::Instance()->GetTime();
    // A one-shot emitter without delay emits during start, before any update.
    if (once && delay == 0) {
        Emit(count);
        running = false;
    }
}

Effect* ParticleEmitter::Create(const TiXmlElement* element)
{
    return new ParticleEmitter(element);
}

ParticleSystem* ParticleEmitter::Target() const
{
    // While a tree is started or updated, its own system is the one on the
    // walk path: an emitter shared by a prototype and its clones has its
    // parent in the prototype, which is not the tree being started.
    const std::vector<Effect*>& path = WalkPath();
    for (auto up = path.rbegin(); up != path.rend(); ++up)
        if (auto* system = dynamic_cast<ParticleSystem*>(*up))
            return system;
    // The parent chain is searched only outside a walk; during a walk with no system on the path,
    // the current system is used.
    if (path.empty()) {
        for (Effect* up = parent; up != nullptr; up = up->GetParent())
            if (auto* system = dynamic_cast<ParticleSystem*>(up))
                return system;
    }
    return ParticleSystem::Current();
}

void ParticleEmitter::Emit(uint32_t n)
{
    ParticleSystem* system = Target();
    if (system == nullptr)
        return;
    core::Random& random = Random();
    for (uint32_t i = 0; i < n; ++i) {
        Particle p;
        p.radial = random.Range(radialMin, radialMax);
        p.tangential = random.Range(tangentialMin, tangentialMax);
        p.life = p.energy = random.Range(energyMin, energyMax);
        // The origin reads the stack, so an enclosing fly effect's offset moves where the
        // particles appear.
        const math::Matrix m = TransformStack::Instance()->GetMatrix();
        const float oy = random.Range(area.top, area.bottom);
        const float ox = random.Range(area.left, area.right);
        // The stack's transform of (1, 1), not of the origin.
        math::Vector2 origin = m.TransformPoint(math::Vector2(1.0f, 1.0f));
        origin.x += position.x;
        origin.y += position.y;
        p.x = origin.x + ox;
        p.y = origin.y + oy;
        p.spin = random.Range(spinMin, spinMax);
        p.angle = 0.0f;
        // Direction 270 with spread 60 gives angles from 240 to 300 degrees; at 270 degrees and
        // speed 100, vx is about 0 and vy is -100.
        const float a = random.Range(direction - halfSpread, direction + halfSpread);
        const float s = random.Range(speedMin, speedMax);
        p.vx = std::cos(a) * s;
        p.vy = std::sin(a) * s;
        // Whole numbers: the bounds are truncated first.
        p.ay = float(random.RangeInt(WholeBound(acceleration.top), WholeBound(acceleration.bottom)));
        p.ax = float(random.RangeInt(WholeBound(acceleration.left), WholeBound(acceleration.right)));
        // A full system takes no more.
        if (!system->AddParticle(p))
            return;
    }
}

void RegisterParticleEmitter()
{
    Factory::Instance()->Register("particle_emitter", &ParticleEmitter::Create);
    // Both names build the same kind.
    Factory::Instance()->Register("emitter", &ParticleEmitter::Create);
}

}  // namespace effects
