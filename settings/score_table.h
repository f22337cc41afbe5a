// High-score tables: up to ten rows of name, score and date, best first,
// stored in a file named after the table plus ".sc": a record count, then
// per record the name, the score and the time in seconds since 1970.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "oru/core/ptr.h"

// One row. A score of 0 means no score and is never inserted.
class ScoreEntry {
public:
    // A time of 0 stands for now.
    ScoreEntry(const std::string& name, std::uint32_t score, std::int32_t time);

    const std::string& GetName() const { return name_; }
    std::uint32_t GetScore() const { return score_; }
    std::int32_t GetTime() const { return time_; }

private:
    std::string name_;
    std::uint32_t score_;
    std::int32_t time_;
};

class ScoreTable {
public:
    static constexpr std::uint32_t kCapacity = 10;

    // Places the entry before the first one with a lower score (after equal
    // ones); a full table drops its lowest entry. False, and no latest
    // entry, for a score of 0, an empty handle or a score too low to fit.
    bool Insert(const core::ptr<ScoreEntry>& entry);
    // Reads a table file; every record goes through Insert. A file that
    // cannot be opened changes nothing.
    void Load(const std::string& path);
    // Replaces the file atomically by the table.
    void Save(const std::string& path) const;
    // The entry at that index, or a new blank entry (no name, score 0, time
    // now) that is not added to the table.
    core::ptr<ScoreEntry> GetEntry(std::uint32_t index) const;
    // "Player\tScore", then one line per entry, the latest marked "*".
    void Dump(std::FILE* out = stdout) const;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    // Where the last Insert placed its entry, or -1.
    std::int32_t GetLatest() const { return latest_; }

    // A table or folder name used in a path is one plain file-name
    // component: letters, digits, blank, '_', '-' and '.', not "." or "..",
    // at most kMaxNameLength bytes.
    static constexpr std::size_t kMaxNameLength = 100;
    static bool IsPlainName(const std::string& name);
    // The file of a table in the per-user data folder of the folder name:
    // that folder, the table name and ".sc". Empty, with a log line, when
    // either name is not plain.
    static std::string GetPath(const std::string& table, const std::string& folder);

private:
    std::vector<core::ptr<ScoreEntry>> entries_;
    std::int32_t latest_ = -1;
};
