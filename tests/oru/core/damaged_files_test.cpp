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

} // namespace
