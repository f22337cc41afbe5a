// The level set: the ordered list of the game's levels, read from an XML
// file whose episodes may nest; the levels of all episodes form one flat
// list in document order, and a level's position in it is its id.
//
//   LevelSet* set = core::Singleton<LevelSet>::Instance();
//   set->Load("data/levels.xml");
//   core::ptr<Level> first = set->GetLevel(0);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "settings/level.h"

class TiXmlElement;

namespace io {
class IStream;
}

class LevelSet {
public:
    // Episodes nested deeper than this are refused.
    static constexpr int kMaxEpisodeDepth = 32;

    LevelSet() = default;
    LevelSet(const LevelSet&) = delete;
    LevelSet& operator=(const LevelSet&) = delete;

    // Replaces the contents by the file's, read through the XML document
    // cache. A missing file, a parse error or a file without "levelset"
    // leaves the contents as they were.
    void Load(const std::string& name);
    // As Load, from an open stream, without the cache; "last_uid" is not
    // read.
    void LoadFromStream(const core::ptr<io::IStream>& stream);
    // Writes every level flat, replacing the file atomically.
    void Save(const std::string& name) const;

    // The level at that position, or an empty handle.
    core::ptr<Level> GetLevel(std::uint32_t index) const;
    // The level after that position, or an empty handle after the last.
    core::ptr<Level> GetNextLevel(std::uint32_t index) const;
    // Swap a level with its neighbour and answer its new position; ids
    // stay as they were.
    std::int32_t MoveUp(std::int32_t index);
    std::uint32_t MoveDown(std::uint32_t index);

    // Reads the "level" and "episode" children of a "levelset" or
    // "episode" element.
    void ReadChildren(const TiXmlElement* element);

    // Hands out the next unique id; 0 means "none" and is skipped when the
    // count wraps.
    std::uint32_t NextUid()
    {
        if (++lastUid_ == 0)
            ++lastUid_;
        return lastUid_;
    }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(levels_.size()); }
    const std::string& GetName() const { return name_; }
    std::uint32_t GetLastUid() const { return lastUid_; }
    const std::map<std::int32_t, core::ptr<Level>>& GetEpisodes() const { return episodes_; }

private:
    void ReadRoot(const TiXmlElement* root, bool readLastUid);
    void ReadChildren(const TiXmlElement* element, int depth);

    std::map<std::int32_t, core::ptr<Level>> episodes_;
    std::vector<core::ptr<Level>> levels_;
    std::string name_;
    std::uint32_t lastUid_ = 1;
};
