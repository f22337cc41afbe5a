// One power-up a player owns: its kind, the bought level, and how far it
// has recharged. Filling climbs one level per step, each step as long as
// the kind's filling time for that level; the usable level is the one
// below the level in progress, or the level itself once filling is 1.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/core/value.h"
#include "settings/powerup_definition.h"

class Powerup {
public:
    // One entry of the stored text, "name:level". A name the power-up table
    // does not know keeps its name and level, so the entry is written back
    // unchanged; such an entry never fills and has no usable level.
    explicit Powerup(const std::string& entry);
    explicit Powerup(const core::ptr<PowerupDefinition>& definition);

    std::string GetName() const { return name_; }
    const core::ptr<PowerupDefinition>& GetDefinition() const { return definition_; }
    std::uint32_t GetLevel() const { return level_; }
    std::uint32_t GetMaxLevel() const { return maxLevel_; }
    float GetFilling() const { return filling_; }
    bool IsPaused() const { return paused_; }

    // Both stop at the last level of the kind; the level also at the max.
    void SetMaxLevel(std::uint32_t level);
    void SetLevel(std::uint32_t level);

    std::uint32_t GetMaxLevelPrice() const;
    // Whether some level can be used now.
    bool HasUsableLevel() const;
    // The option of the usable level; UNSET when there is none.
    Value GetOption(const std::string& name) const;

    // Back to level 0 with an empty filling, published at once.
    void StartFilling(std::uint32_t now);
    // Advances the filling; at most one step ends per call.
    void UpdateFill(std::uint32_t now);
    void PauseFilling(std::uint32_t now);
    // Does nothing unless paused; the paused time does not count.
    void ResumeFilling(std::uint32_t now);
    // StartFilling at the game clock's time.
    void Restart();

    // "name:maxlevel".
    std::string ToString() const;

private:
    void Publish() const;
    std::uint32_t LastLevel() const;

    core::ptr<PowerupDefinition> definition_;
    std::string name_;
    std::uint32_t level_ = 0;
    std::uint32_t maxLevel_ = 0;
    // A new power-up counts as started at its creation, so one added while
    // a level is played fills from level 0 instead of at once.
    std::uint32_t stepDuration_ = PowerupLevel::kDefaultFillingTime;
    std::uint32_t stepStart_ = 0;
    std::uint32_t pauseStart_ = 0;
    float filling_ = 0.0f;
    bool paused_ = false;
};
