// Where a loader tells that a data file the game ships is there but does not
// read, or reads only in part. The loader keeps its own log line and its
// empty result; the application installs the handler that decides what the
// damage means (the game cannot go on without most files; it plays on silent
// without a sound). Nothing below the application calls the application.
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
    // Tells the handler once per call; a report made while the handler runs
    // (the box it shows draws a frame) goes to the handler too, which must
    // cope with being entered again.
    void Report(const std::string& file, const std::string& problem, Need need = kNeeded);

private:
    Handler handler_;
};

// The process-wide channel.
inline void ReportDamagedFile(const std::string& file, const std::string& problem,
                              DamagedFiles::Need need = DamagedFiles::kNeeded)
{
    Singleton<DamagedFiles>::Instance()->Report(file, problem, need);
}

} // namespace core
