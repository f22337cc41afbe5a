// Where a loader tells that a data file the game ships is there but does not
// read, reads only in part, or is in none of the data sources. The loader
// keeps its own log line and its empty result; the application installs the
// handler that decides what the fault means (the game cannot go on without
// most files; it plays on silent without a sound). Nothing below the
// application calls the application.
//
//   core::ReportDamagedFile("data/powerups.xml", "Error reading Attributes");
//   core::ReportMissingFile("data/levels.xml");
//   textures->Get("data/gfx/backgrounds/minibacks/reef.png", core::FileNeed::kOptional);
#pragma once

#include <functional>
#include <string>

#include "oru/core/singleton.h"

namespace core {

// Said by the code that uses a file, at the call: whether it can do without
// one that no data source has. An optional file is never told missing; a
// damaged one is told all the same.
enum class FileNeed { kNeeded, kOptional };

class DamagedFiles
{
public:
    // What is wrong with the file.
    enum Fault { kDamaged, kMissing };
    // Whether the game can go on without the file.
    enum Need { kNeeded, kMayPlayOn };
    using Handler =
        std::function<void(const std::string& file, Fault fault, const std::string& problem, Need need)>;

    // None (the tools, most tests) drops every report.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Tells the handler once per call. A report made while the handler runs
    // (by a file its own work reads; neither box draws a frame of the game)
    // goes to the handler too, which must cope with being entered again.
    void Report(const std::string& file, Fault fault, const std::string& problem, Need need = kNeeded);

private:
    Handler handler_;
};

// The problem of a file that no data source has, as the log says it.
inline constexpr const char* kMissingFile = "it is missing";

// The process-wide channel: a file that is there but does not read.
inline void ReportDamagedFile(const std::string& file, const std::string& problem,
                              DamagedFiles::Need need = DamagedFiles::kNeeded)
{
    Singleton<DamagedFiles>::Instance()->Report(file, DamagedFiles::kDamaged, problem, need);
}

// A file that no data source has: the loader looked in all of them. Told
// only when the caller needs it.
inline void ReportMissingFile(const std::string& file, FileNeed need = FileNeed::kNeeded)
{
    // An empty name (an attribute left out) names no file.
    if (file.empty() || need == FileNeed::kOptional)
        return;
    Singleton<DamagedFiles>::Instance()->Report(file, DamagedFiles::kMissing, kMissingFile, DamagedFiles::kNeeded);
}

} // namespace core
