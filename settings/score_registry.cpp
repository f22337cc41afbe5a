/*
 * Hands out one shared ScoreTable per valid name, making it, and loading it if asked, on the first
 * request and reusing it afterwards.
 */
#include "settings/score_registry.h"

#include "oru/core/log.h"
#include "oru/core/singleton.h"

core::ptr<ScoreTable> ScoreRegistry::GetTable(const std::string& name, bool skipLoading)
{
    if (!ScoreTable::IsPlainName(name)) {
        core::Singleton<core::Log>::Instance()->Printf("ScoreTable: refused the name %s", name.c_str());
        return core::ptr<ScoreTable>();
    }
    // operator[] inserts an empty handle on a miss, which the check below fills; a table first
    // made with skipLoading stays unloaded on later requests.
    core::ptr<ScoreTable>& table = tables_[name];
    if (!table) {
        table = core::ptr<ScoreTable>(new ScoreTable());
        if (!skipLoading)
            table->Load(name + ".sc");
    }
    return table;
}

bool ScoreRegistry::AddScore(const std::string& name, const core::ptr<ScoreEntry>& entry)
{
    const core::ptr<ScoreTable> table = GetTable(name, false);
    if (!table)
        return false;
    // The table is printed whether or not the entry was placed.
    const bool placed = table->Insert(entry);
    table->Dump();
    return placed;
}
