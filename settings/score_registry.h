// The high-score tables by name, kept for the whole run. Each table is
// read from its name plus ".sc" in the working directory on first use.
#pragma once

#include <map>
#include <string>

#include "oru/core/ptr.h"
#include "settings/score_table.h"

class ScoreRegistry {
public:
    // The table of that name, made (and, unless told otherwise, loaded)
    // when it is asked for the first time. A name that is not a plain file
    // name is refused with a log line and an empty handle.
    core::ptr<ScoreTable> GetTable(const std::string& name, bool skipLoading);
    // Inserts the entry into the named table and prints the table; answers
    // whether the entry was placed. Nothing is saved.
    bool AddScore(const std::string& name, const core::ptr<ScoreEntry>& entry);

private:
    std::map<std::string, core::ptr<ScoreTable>> tables_;
};
