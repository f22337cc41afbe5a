#include "oru/core/damaged_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(DamagedFiles, AReportReachesTheInstalledHandlerAndNoneDropsIt)
{
    core::DamagedFiles channel;
    channel.Report("data/a.xml", core::DamagedFiles::kDamaged, "dropped");
    std::vector<std::string> seen;
    channel.SetHandler([&](const std::string& file, core::DamagedFiles::Fault, const std::string& problem, core::DamagedFiles::Need need) {
        seen.push_back(file + ":" + problem + ":" + (need == core::DamagedFiles::kNeeded ? "needed" : "plays on"));
        // A handler that takes itself away while it runs still finishes.
        channel.SetHandler(nullptr);
    });
    channel.Report("data/b.xml", core::DamagedFiles::kDamaged, "cut short", core::DamagedFiles::kMayPlayOn);
    channel.Report("data/c.xml", core::DamagedFiles::kDamaged, "after");
    EXPECT_EQ(seen, (std::vector<std::string>{"data/b.xml:cut short:plays on"}));
}

// What is wrong travels as a value; a file the caller can do without is
// never told missing, and an empty name names no file.
TEST(DamagedFiles, TheFaultIsAValueAndAnOptionalFileIsNeverToldMissing)
{
    std::vector<std::string> seen;
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [&](const std::string& file, core::DamagedFiles::Fault fault, const std::string& problem,
            core::DamagedFiles::Need) {
            seen.push_back(file + (fault == core::DamagedFiles::kMissing ? " missing: " : " damaged: ") + problem);
        });
    core::ReportMissingFile("data/a.png");
    core::ReportMissingFile("data/b.png", core::FileNeed::kOptional);
    core::ReportMissingFile("");
    core::ReportDamagedFile("data/c.xml", core::kMissingFile);
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"data/a.png missing: it is missing",
                                              "data/c.xml damaged: it is missing"}));
}

} // namespace
