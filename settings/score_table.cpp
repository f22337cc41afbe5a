/*
 * Ranks score entries in a vector capped at kCapacity, best first, and remembers where the last
 * insertion landed. Load feeds the file's records through Insert, so their order and any rows
 * beyond the capacity are sorted out on reading. Save writes the same three fields into memory
 * first and then replaces the file in one step. The name checks keep table and folder names to
 * single path components before they are joined into a path.
 */
#include "settings/score_table.h"

#include <ctime>
#include <initializer_list>
#include <optional>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/io/atomic_file.h"
#include "oru/io/file.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"
#include "oru/platform/platform.h"

namespace {

std::int32_t Now()
{
    // Truncated to 32 bits to match the stored time field.
    return static_cast<std::int32_t>(std::time(nullptr));
}

} // namespace

// A time of 0 is replaced by the current time, so a stored record with time 0 loads with the time
// of loading.
ScoreEntry::ScoreEntry(const std::string& name, std::uint32_t score, std::int32_t time)
    : name_(name), score_(score), time_(time != 0 ? time : Now())
{
}

bool ScoreTable::Insert(const core::ptr<ScoreEntry>& entry)
{
    // Reset first so that every refused insert leaves no latest entry.
    latest_ = -1;
    if (!entry || entry->GetScore() == 0)
        return false;

    std::vector<core::ptr<ScoreEntry>> ranked;
    ranked.reserve(entries_.size() + 1);
    bool placed = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Strict less-than puts the new entry after equal scores. Example: rows 50, 40, 40, 30 and
        // a new 40 give 50, 40, 40, 40, 30 with latest 3.
        if (!placed && entries_[i]->GetScore() < entry->GetScore()) {
            ranked.push_back(entry);
            latest_ = static_cast<std::int32_t>(i);
            placed = true;
        }
        ranked.push_back(entries_[i]);
    }
    // Appended at the bottom only while there is room; a full table of higher or equal scores
    // refuses it.
    if (!placed && ranked.size() < kCapacity) {
        ranked.push_back(entry);
        latest_ = static_cast<std::int32_t>(ranked.size() - 1);
        placed = true;
    }
    if (!placed)
        return false;
    // Inserting into a full table makes eleven rows, and the lowest is cut.
    if (ranked.size() > kCapacity)
        ranked.resize(kCapacity);
    entries_ = std::move(ranked);
    return true;
}

void ScoreTable::Load(const std::string& path)
{
    const core::ptr<io::IStream> file(new io::File(path, io::File::kRead));
    if (!file->IsOpen())
        return;
    // The old rows are cleared only after the file has opened.
    entries_.clear();

    bool ok = true;
    const std::int32_t count = io::ReadInt(file, &ok);
    // A damaged count or a cut-off record ends the reading: what follows
    // could not hold a score anyway.
    for (std::int32_t i = 0; ok && i < count; ++i) {
        const std::string name = io::ReadString(file, &ok);
        // The score is stored as a signed int and converted back, so values above 2147483647
        // return by bit pattern.
        const auto score = static_cast<std::uint32_t>(io::ReadInt(file, &ok));
        const std::int32_t time = io::ReadInt(file, &ok);
        // A record cut short is not inserted, and Insert itself drops a record with a zero score.
        if (ok)
            Insert(core::ptr<ScoreEntry>(new ScoreEntry(name, score, time)));
    }
    // A negative count skips the loop and is reported as damage; rows already read stay in the
    // table.
    if (!ok || count < 0)
        core::Singleton<core::Log>::Instance()->Printf("ScoreTable::Load damaged file %s", path.c_str());
}

void ScoreTable::Save(const std::string& path) const
{
    // Built in memory first so the file is replaced whole by WriteFileAtomically.
    const core::ptr<io::IStream> out(new io::MemoryStream());
    io::WriteInt(out, static_cast<std::int32_t>(entries_.size()));
    for (const core::ptr<ScoreEntry>& entry : entries_) {
        io::WriteString(out, entry->GetName());
        io::WriteInt(out, static_cast<std::int32_t>(entry->GetScore()));
        io::WriteInt(out, entry->GetTime());
    }
    if (const std::optional<std::string> bytes = io::ReadAll(out))
        io::WriteFileAtomically(path, *bytes);
}

core::ptr<ScoreEntry> ScoreTable::GetEntry(std::uint32_t index) const
{
    if (index < entries_.size())
        return entries_[index];
    // Out of range gives a fresh blank entry on each call, stamped with the current time because
    // time 0 means now.
    return core::ptr<ScoreEntry>(new ScoreEntry(std::string(), 0, 0));
}

void ScoreTable::Dump(std::FILE* out) const
{
    std::fprintf(out, "Player\tScore\n");
    std::fflush(out);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The row whose index equals latest_ gets a leading '*'.
        std::fprintf(out, "%s%s\t%u\n", static_cast<std::int32_t>(i) == latest_ ? "*" : "",
                     entries_[i]->GetName().c_str(), entries_[i]->GetScore());
        std::fflush(out);
    }
}

bool ScoreTable::IsPlainName(const std::string& name)
{
    // Rejecting "." and ".." and every separator keeps the name to one component inside the
    // folder.
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '_' || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

std::string ScoreTable::GetPath(const std::string& table, const std::string& folder)
{
    for (const std::string* name : {&table, &folder}) {
        if (!IsPlainName(*name)) {
            core::Singleton<core::Log>::Instance()->Printf("ScoreTable: refused the name %s", name->c_str());
            return std::string();
        }
    }
    std::string path = core::Singleton<platform::Platform>::Instance()->GetDataFolder(0, folder);
    // The platform's folder ends with a separator; the neutral answer does not.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    // Example: the table "best" in a folder answered as "data" gives "data/best.sc".
    return path + table + ".sc";
}
