/*
 * Tracks the recharge of one owned power-up against the game clock. A step starts at stepStart_
 * and lasts stepDuration_, taken from the kind's filling times. UpdateFill turns the elapsed time
 * into a fraction, moves up one level when a step ends, and stops with filling 1 at the bought
 * level. Pausing shifts the step start by the paused time. Each change of the filling is published
 * to the shared context under "<name>_fill".
 */
#include "settings/powerup.h"

#include <algorithm>
#include <vector>

#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "settings/powerup_table.h"

namespace {

std::uint32_t ClockTime()
{
    return core::Singleton<core::Clock>::Instance()->GetTime();
}

} // namespace

Powerup::Powerup(const std::string& entry)
{
    // "bomb:2" gives the name "bomb" and level 2. An entry without a colon gets level 0, and an
    // empty entry gets an empty name.
    const std::vector<std::string> pieces = core::Split(entry, ":");
    name_ = pieces.empty() ? std::string() : pieces[0];
    definition_ = core::Singleton<PowerupTable>::Instance()->Get(name_);
    // definition_ must be set first, since SetMaxLevel clamps through it. For example, "bomb:5"
    // with a three-level kind stores 2.
    SetMaxLevel(pieces.size() > 1 ? core::ToUInt(pieces[1]) : 0);
    stepStart_ = ClockTime();
    if (definition_)
        stepDuration_ = definition_->GetFillingTime(0, maxLevel_);
}

Powerup::Powerup(const core::ptr<PowerupDefinition>& definition) : definition_(definition)
{
    if (definition_) {
        name_ = definition_->GetName();
        stepDuration_ = definition_->GetFillingTime(0, 0);
    }
    stepStart_ = ClockTime();
}

std::uint32_t Powerup::LastLevel() const
{
    // A kind without levels keeps its power-up at level 0.
    const std::uint32_t count = definition_->GetLevelCount();
    // definition_ is dereferenced here, so every caller checks it first.
    return count == 0 ? 0 : count - 1;
}

void Powerup::SetMaxLevel(std::uint32_t level)
{
    // Without a kind the stored level is kept as it is, to be written back.
    maxLevel_ = definition_ ? std::min(level, LastLevel()) : level;
}

void Powerup::SetLevel(std::uint32_t level)
{
    if (!definition_)
        return;
    level_ = std::min(std::min(level, LastLevel()), maxLevel_);
}

std::uint32_t Powerup::GetMaxLevelPrice() const
{
    return definition_ ? definition_->GetLevelPrice(maxLevel_) : 0;
}

bool Powerup::HasUsableLevel() const
{
    return definition_ && (level_ != 0 || filling_ >= 1.0f);
}

Value Powerup::GetOption(const std::string& name) const
{
    if (!HasUsableLevel())
        return Value();
    // When filling is below 1, HasUsableLevel has already ensured that level_ is at least 1, so
    // level_ - 1 cannot wrap. For example, level 2 at filling 0.4 answers level 1's option.
    const std::uint32_t usable = filling_ >= 1.0f ? level_ : level_ - 1;
    return definition_->GetLevelOption(usable, name);
}

void Powerup::StartFilling(std::uint32_t now)
{
    if (!definition_)
        return;
    stepStart_ = now;
    level_ = 0;
    paused_ = false;
    filling_ = 0.0f;
    stepDuration_ = definition_->GetFillingTime(0, maxLevel_);
    Publish();
}

void Powerup::UpdateFill(std::uint32_t now)
{
    if (!definition_ || paused_ || filling_ >= 1.0f)
        return;
    // Unsigned subtraction gives the right span even when the clock wraps between stepStart_ and
    // now.
    const std::uint32_t elapsed = now - stepStart_;
    if (elapsed < stepDuration_) {
        // For example, 250 ms into a 1000 ms step gives 0.25.
        filling_ = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(stepDuration_));
    } else if (level_ > maxLevel_) {
        filling_ = 1.0f;
        stepStart_ = 0;
    } else if (level_ == maxLevel_) {
        filling_ = 1.0f;
        stepStart_ = now;
        stepDuration_ = definition_->GetFillingTime(level_, maxLevel_);
    } else {
        // A lower step has ended: the next level begins from an empty filling, and the level just
        // finished becomes the usable one.
        filling_ = 0.0f;
        ++level_;
        stepStart_ = now;
        stepDuration_ = definition_->GetFillingTime(level_, maxLevel_);
    }
    Publish();
}

void Powerup::PauseFilling(std::uint32_t now)
{
    paused_ = true;
    pauseStart_ = now;
}

void Powerup::ResumeFilling(std::uint32_t now)
{
    // Without this check, a resume with no pause would move stepStart_ by the time since an old
    // pauseStart_.
    if (!paused_)
        return;
    paused_ = false;
    // For example, a step started at 1000, paused at 1500 and resumed at 2500 moves to 2000, so
    // 500 ms have elapsed.
    stepStart_ += now - pauseStart_;
}

void Powerup::Restart()
{
    StartFilling(ClockTime());
}

std::string Powerup::ToString() const
{
    return name_ + ":" + std::to_string(maxLevel_);
}

void Powerup::Publish() const
{
    // The key is built from the name alone, so power-ups sharing a name write the same context
    // entry.
    core::Singleton<core::Context>::Instance()->Set(name_ + "_fill", Value(filling_));
}
