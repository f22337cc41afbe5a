// One level of the level set: its options (time limit, token counts,
// colours, board layout, background), its bonus records, which feed the
// board's ball supply, and the numbers that identify it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "oru/core/options.h"
#include "oru/math/quad.h"

class TiXmlElement;
class LevelSet;

// One bonus record: a ball kind, its probability and its delay.
class LevelBonus {
public:
    LevelBonus() = default;
    LevelBonus(const std::string& name, std::uint32_t prob, std::uint32_t delay);
    // The defaults, then each attribute of the "bonus" element present.
    explicit LevelBonus(const TiXmlElement* element);

    std::string GetName() const { return name_; }
    std::uint32_t GetProb() const { return prob_; }
    std::uint32_t GetDelay() const { return delay_; }

    // <bonus name=".." prob=".." delay=".." />
    std::string ToXml() const;

private:
    std::string name_ = "unknown";
    std::uint32_t prob_ = 0;
    std::uint32_t delay_ = 0;
};

class Level : public core::Options {
public:
    Level() = default;
    // Reads a "level" or "episode" element. With a set, a level without a
    // unique id gets the set's next one.
    Level(const TiXmlElement* element, LevelSet* set);

    std::int32_t GetId() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }
    std::uint32_t GetUid() const { return uid_; }
    std::uint32_t GetRevision() const { return revision_; }
    const std::string& GetName() const { return name_; }
    // The four points of "map_tc"; all 0 when the level has none.
    const math::Quad& GetQuad() const { return quad_; }

    // The bonus of exactly that name, or a default record ("unknown", 0, 0).
    LevelBonus GetBonus(const std::string& name) const;
    void SetBonus(const std::string& name, const LevelBonus& bonus);
    const std::map<std::string, LevelBonus>& GetBonuses() const { return bonuses_; }

    // The level's part of the written level set.
    std::string ToXml() const;

private:
    std::int32_t id_ = -1;
    std::uint32_t uid_ = 0;
    std::uint32_t revision_ = 0;
    std::string name_;
    math::Quad quad_;
    std::map<std::string, LevelBonus> bonuses_;
};
