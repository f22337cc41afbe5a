// One power-up kind: its name and its levels, each with a price in tokens,
// the options the board's power-up action reads, and the filling times that
// say how long the level takes to recharge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/options.h"
#include "oru/core/value.h"

class TiXmlElement;

class PowerupLevel {
public:
    // A level without filling times takes this long to fill.
    static constexpr std::uint32_t kDefaultFillingTime = 1000;

    PowerupLevel() = default;
    // Reads a power-up "level" element: its "option" children, "price" and
    // the "level" entries of its first "filling_time" child.
    explicit PowerupLevel(const TiXmlElement* element);

    std::uint32_t GetPrice() const { return price_; }
    const core::Options& GetOptions() const { return options_; }
    // Entry index, the last entry beyond the list, 1000 ms for no list.
    std::uint32_t GetFillingTime(std::uint32_t index) const;

private:
    core::Options options_;
    std::uint32_t price_ = 0;
    std::vector<std::uint32_t> fillingTimes_;
};

class PowerupDefinition {
public:
    PowerupDefinition() = default;
    // Reads a "powerup" element and its "level" children in order.
    explicit PowerupDefinition(const TiXmlElement* element);

    std::string GetName() const { return name_; }
    std::uint32_t GetLevelCount() const { return static_cast<std::uint32_t>(levels_.size()); }
    // 0 past the last level.
    std::uint32_t GetLevelPrice(std::uint32_t level) const;
    // UNSET past the last level or when the level has no such option.
    Value GetLevelOption(std::uint32_t level, const std::string& key) const;
    // How long a level fills when the bought level is boughtLevel: the
    // level's entry at boughtLevel - level, counted in unsigned 32-bit (a
    // bought level below the level selects the last entry); 1000 ms past the
    // last level.
    std::uint32_t GetFillingTime(std::uint32_t level, std::uint32_t boughtLevel) const;

private:
    std::vector<PowerupLevel> levels_;
    std::string name_;
};
