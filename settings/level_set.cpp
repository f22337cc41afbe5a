/*
 * Builds the level set from XML. Load goes through the document cache and also restores the last
 * handed-out unique id, while LoadFromStream parses text read from a stream. Both hand the
 * "levelset" root to ReadRoot, which clears the episodes and levels and then walks the children
 * recursively, appending levels to one flat list in document order. Save writes the levels back as
 * that flat list, and the Move calls reorder it without renumbering.
 */
#include "settings/level_set.h"

#include <cstring>
#include <optional>

#include <tinyxml.h>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/atomic_file.h"
#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"
#include "oru/xml/xml_cache.h"
#include "oru/xml/xml_parse.h"

namespace {

core::Log* Logger()
{
    return core::Singleton<core::Log>::Instance();
}

void LogParseError(const TiXmlDocument& document)
{
    Logger()->Printf("Error loading levelset: %s : %s", document.Value(), document.ErrorDesc());
}

} // namespace

void LevelSet::Load(const std::string& name)
{
    Logger()->Printf("LevelSet::Load %s", name.c_str());
    // Without the set no level can be played.
    const core::ptr<TiXmlDocument> document = core::ReadDocument(name, "levelset");
    // Returning here, before ReadRoot, leaves the current contents in place.
    if (!document)
        return;
    ReadRoot(document->FirstChildElement("levelset"), true);
}

void LevelSet::LoadFromStream(const core::ptr<io::IStream>& stream)
{
    if (!stream)
        return;
    const std::optional<std::string> text = io::ReadAll(stream);
    // A stream that cannot be read whole changes nothing.
    if (!text)
        return;
    TiXmlDocument document("levelset");
    // A parse error is logged with the document's own error text, and the contents stay as they
    // were.
    if (!core::ParseXml(document, *text)) {
        LogParseError(document);
        return;
    }
    ReadRoot(document.FirstChildElement("levelset"), false);
}

void LevelSet::ReadRoot(const TiXmlElement* root, bool readLastUid)
{
    // Without a root nothing is cleared, so the old contents survive.
    if (root == nullptr)
        return;
    if (const char* name = root->Attribute("name"))
        name_ = name;
    // lastUid_ is read before the children, so levels without a uid are numbered on from the
    // file's count instead of repeating uids already stored in it.
    if (readLastUid) {
        if (const char* lastUid = root->Attribute("last_uid"))
            lastUid_ = core::ToUInt(lastUid);
    }
    // Clearing only here, once a root exists, is what keeps the old contents on each earlier
    // return.
    episodes_.clear();
    levels_.clear();
    ReadChildren(root);
}

void LevelSet::ReadChildren(const TiXmlElement* element)
{
    ReadChildren(element, 0);
}

void LevelSet::ReadChildren(const TiXmlElement* element, int depth)
{
    if (element == nullptr)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "episode") == 0) {
            // The root's children are at depth 0, so an episode 32 levels deep is refused. Because
            // continue also skips the recursion, the levels inside it are not read either.
            if (depth >= kMaxEpisodeDepth) {
                Logger()->Printf("LevelSet::Load episodes nested deeper than %i levels are skipped",
                                 kMaxEpisodeDepth);
                continue;
            }
            const core::ptr<Level> episode(new Level(child, nullptr));
            // Episodes are keyed by their own id. emplace keeps the first of two episodes with the
            // same id, and an episode without "id" is stored under -1.
            episodes_.emplace(episode->GetId(), episode);
            // The episode's levels join the same flat list, between the levels before and after
            // the episode.
            ReadChildren(child, depth + 1);
        } else if (std::strcmp(child->Value(), "level") == 0) {
            const core::ptr<Level> level(new Level(child, this));
            levels_.push_back(level);
            // The id read from the file is overwritten by the position, for example 2 for the
            // third level found.
            level->SetId(static_cast<std::int32_t>(levels_.size() - 1));
        }
    }
}

void LevelSet::Save(const std::string& name) const
{
    std::string xml = "<?xml version=\"1.0\"?>\n";
    // last_uid is written so that a later Load continues numbering where this set stopped.
    xml += "<levelset last_uid=\"" + std::to_string(lastUid_) + "\">\n";
    for (const core::ptr<Level>& level : levels_)
        xml += level->ToXml();
    xml += "</levelset>\n";
    io::WriteFileAtomically(name, xml);
}

core::ptr<Level> LevelSet::GetLevel(std::uint32_t index) const
{
    // The index is the level's position, which matches its id until levels are moved.
    return index < levels_.size() ? levels_[index] : core::ptr<Level>();
}

core::ptr<Level> LevelSet::GetNextLevel(std::uint32_t index) const
{
    // Computed wide, so the largest index does not wrap around to level 0.
    const std::uint64_t next = std::uint64_t{index} + 1;
    return next < levels_.size() ? levels_[next] : core::ptr<Level>();
}

std::int32_t LevelSet::MoveUp(std::int32_t index)
{
    // The first level, or an index outside the list, is answered unchanged. For index 3 of 5,
    // levels 2 and 3 are swapped and 2 is answered.
    if (index <= 0 || static_cast<std::uint64_t>(index) >= levels_.size())
        return index;
    std::swap(levels_[index - 1], levels_[index]);
    return index - 1;
}

std::uint32_t LevelSet::MoveDown(std::uint32_t index)
{
    const std::uint64_t next = std::uint64_t{index} + 1;
    // The last level, or an index beyond it, is answered unchanged; the wide sum keeps 4294967295
    // from wrapping to 0.
    if (next >= levels_.size())
        return index;
    std::swap(levels_[index], levels_[next]);
    return index + 1;
}
