// Where a loader tells that a data file the game ships is there but does not
// read, reads only in part, or is in none of the data sources. The loader
// keeps its own log line and its empty result; the application installs the
// handler that decides what the damage means (the game cannot go on without
// most files; it plays on silent without a sound). Nothing below the
// application calls the application.
//
//   core::Singleton<core::DamagedFiles>::Instance()->Report("data/powerups.xml", "Error reading Attributes",
//                                                           core::DamagedFiles::kNeeded);
#pragma once

#include <functional>
#include <string>

#include "oru/core/singleton.h"

namespace core {

class DamagedFiles
{
public:
    // Whether the game can go on without the file.
    enum Need { kNeeded, kMayPlayOn };
    using Handler = std::function<void(const std::string& file, const std::string& problem, Need need)>;

    // None (the tools, most tests) drops every report.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Tells the handler once per call. A report made while the handler runs
    // (by a file its own work reads; neither box draws a frame of the game)
    // goes to the handler too, which must cope with being entered again.
    void Report(const std::string& file, const std::string& problem, Need need = kNeeded);

private:
    Handler handler_;
};

// The problem of a file that no data source has.
inline constexpr const char* kMissingFile = "it is missing";

// The process-wide channel.
inline void ReportDamagedFile(const std::string& file, const std::string& problem,
                              DamagedFiles::Need need = DamagedFiles::kNeeded)
{
    Singleton<DamagedFiles>::Instance()->Report(file, problem, need);
}

// A file the game needs that no data source has: the loader looked in all
// of them.
inline void ReportMissingFile(const std::string& file)
{
    // An empty name (an attribute left out) names no file.
    if (file.empty())
        return;
    Singleton<DamagedFiles>::Instance()->Report(file, kMissingFile, DamagedFiles::kNeeded);
}

} // namespace core
