/*
 * Tests ScoreTable, a list of at most ten entries kept in descending score order, with the index
 * of the latest insertion, saved to and loaded from a count-prefixed record file. Also tests the
 * name checks that build its path, and ScoreRegistry, which hands out one table per name. A save
 * that fails part way leaves the old file. Loads stop at the first damaged record and keep the
 * records before it.
 */
#include "settings/score_table.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "oru/io/atomic_file.h"
#include "settings/score_registry.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::Bytes;
using settings_test::TempFolder;

core::ptr<ScoreEntry> Entry(const std::string& name, std::uint32_t score, std::int32_t time = 1)
{
    return core::ptr<ScoreEntry>(new ScoreEntry(name, score, time));
}

std::vector<std::string> Names(const ScoreTable& table)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < table.GetCount(); ++i)
        names.push_back(table.GetEntry(i)->GetName());
    return names;
}

// A table of ten entries scored 100, 90, ... 10, named "s100" and so on.
ScoreTable FullTable()
{
    ScoreTable table;
    // Scores fall by 10 from 100 down to 10, filling all ten places.
    for (std::uint32_t score = 100; score >= 10; score -= 10)
        table.Insert(Entry("s" + std::to_string(score), score));
    return table;
}

TEST(ScoreTable, InsertKeepsTheTenBestInOrder)
{
    ScoreTable table;
    // A score of 0 is refused and latest reads -1.
    EXPECT_FALSE(table.Insert(Entry("zero", 0)));
    EXPECT_EQ(table.GetLatest(), -1);
    EXPECT_TRUE(table.Insert(Entry("a", 5)));
    EXPECT_TRUE(table.Insert(Entry("b", 5)));  // after the equal one
    EXPECT_EQ(table.GetLatest(), 1);
    EXPECT_TRUE(table.Insert(Entry("top", 0x80000000u)));  // unsigned: above all
    EXPECT_EQ(table.GetLatest(), 0);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"top", "a", "b"}));

    ScoreTable full = FullTable();
    // A score equal to the lowest would go after it, in an eleventh place, so it is refused.
    EXPECT_FALSE(full.Insert(Entry("low", 10)));
    EXPECT_EQ(full.GetLatest(), -1);
    // 55 goes after the five entries 100 to 60, at index 5, and s10 falls off the end.
    EXPECT_TRUE(full.Insert(Entry("mid", 55)));
    EXPECT_EQ(full.GetLatest(), 5);
    EXPECT_EQ(full.GetCount(), 10u);
    EXPECT_EQ(full.GetEntry(9)->GetName(), "s20");
    // A null entry is refused.
    EXPECT_FALSE(full.Insert(core::ptr<ScoreEntry>()));
}

TEST(ScoreTable, GetEntryPastTheEndAnswersABlankRowWithTheTimeNow)
{
    const ScoreTable full = FullTable();
    const std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
    // Past the end, a blank entry stamped with the current time comes back without being added.
    const core::ptr<ScoreEntry> blank = full.GetEntry(10);
    EXPECT_EQ(blank->GetName(), "");
    EXPECT_EQ(blank->GetScore(), 0u);
    EXPECT_GE(blank->GetTime(), before);
    EXPECT_EQ(full.GetCount(), 10u);
}

TEST(ScoreTable, SavedTablesLoadBackSortedWhateverTheFileOrder)
{
    TempFolder folder;
    ScoreTable table;
    table.Insert(Entry("a", 30, 1000));
    table.Insert(Entry("b", 20, 2000));
    table.Save(folder.Path("best.sc"));
    // The image is a count, then for each entry its name, score and time, in table order.
    EXPECT_EQ(folder.Read("best.sc"),
              Bytes().Int(2).Text("a").Int(30).Int(1000).Text("b").Int(20).Int(2000).Get());

    // Records stored in rising score order load back highest first.
    folder.Put("rising.sc", Bytes().Int(3).Text("c").Int(10).Int(5).Text("b").Int(20).Int(5)
                                .Text("a").Int(30).Int(0).Get());
    ScoreTable loaded;
    const std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
    loaded.Load(folder.Path("rising.sc"));
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"a", "b", "c"}));
    // A stored time of 0 becomes the time of loading.
    EXPECT_GE(loaded.GetEntry(0)->GetTime(), before);
    EXPECT_EQ(loaded.GetEntry(1)->GetTime(), 5);

    // A missing file leaves the table as it was.
    loaded.Load(folder.Path("missing.sc"));
    EXPECT_EQ(loaded.GetCount(), 3u);
}

TEST(ScoreTable, DamagedFilesGiveTheRecordsBeforeTheDamage)
{
    TempFolder folder;
    const std::string good = Bytes().Int(1).Text("kept").Int(7).Int(1).Get();
    // Each image goes wrong at a different point. A negative count gives nothing, and a count
    // larger than the records yields the one present. A second name claiming 999 bytes with 2 left
    // keeps the first record, and a record cut two bytes short is dropped. Each case logs the
    // damaged path.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"negative count", Bytes().Int(-5).Text("x").Int(1).Int(1).Get(), {}},
        {"count past the records", Bytes().Int(0x7FFFFFFF).Text("kept").Int(7).Int(1).Get(), {"kept"}},
        {"name past the end", Bytes().Int(2).Text("kept").Int(7).Int(1).Int(999).Raw("ab").Get(), {"kept"}},
        {"cut score", good.substr(0, good.size() - 2), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Put("table.sc", c.bytes);
        ScoreTable table;
        test_support::LogCapture log;
        table.Load(folder.Path("table.sc"));
        EXPECT_EQ(Names(table), c.names);
        EXPECT_TRUE(log.Contains("ScoreTable::Load damaged file " + folder.Path("table.sc")));
    }
}

TEST(ScoreTable, ASaveFailingMidwayLeavesTheOldTable)
{
    TempFolder folder;
    ScoreTable table = FullTable();
    table.Save(folder.Path("t.sc"));
    const std::optional<std::string> before = folder.Read("t.sc");
    table.Insert(Entry("new", 1000));
    // Writing fails after 20 bytes, well short of the eleven-entry table; the old file survives
    // and no temporary file is left in the folder.
    io::SimulateWriteFailureAfter(20);
    table.Save(folder.Path("t.sc"));
    // Clearing the simulated failure lets later writes succeed.
    io::SimulateWriteFailureAfter(std::nullopt);
    EXPECT_EQ(folder.Read("t.sc"), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"t.sc"});
}

TEST(ScoreTable, DumpMarksTheLatestEntry)
{
    ScoreTable table;
    table.Insert(Entry("Ann", 300));
    table.Insert(Entry("Bob", 500));
    ::testing::internal::CaptureStdout();
    table.Dump();
    // A header line comes first, then rows in score order; the latest insertion, Bob, carries a
    // leading asterisk.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Player\tScore\n*Bob\t500\nAnn\t300\n");
}

TEST(ScoreTable, OnlyPlainNamesMakeAPath)
{
    // Letters, digits, spaces, dots, dashes and underscores pass; empty and dot-only names, path
    // separators, a drive colon, a tab and a semicolon fail.
    for (const char* name : {"scores", "Best scores-1.v2", "a_b"})
        EXPECT_TRUE(ScoreTable::IsPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:", "tab\t", "semi;colon"})
        EXPECT_FALSE(ScoreTable::IsPlainName(name)) << name;

    // Without a platform implementation the folder is "./" plus its name.
    EXPECT_EQ(ScoreTable::GetPath("best", "Brinemark"), "./Brinemark/best.sc");
    test_support::LogCapture log;
    // A refused name or folder gives an empty path and logs one line each.
    EXPECT_EQ(ScoreTable::GetPath("../best", "Brinemark"), "");
    EXPECT_EQ(ScoreTable::GetPath("best", ".."), "");
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(ScoreRegistry, KeepsTablesByNameAndRefusesPathsInNames)
{
    ScoreRegistry registry;
    // Asking again by the same name returns the same table object.
    const core::ptr<ScoreTable> table = registry.GetTable("registry_test_table", true);
    ASSERT_TRUE(table);
    EXPECT_EQ(registry.GetTable("registry_test_table", true), table);

    ::testing::internal::CaptureStdout();
    // AddScore inserts into the named table and its printed output is captured and dropped; a
    // score of 0 is refused just as Insert refuses it.
    EXPECT_TRUE(registry.AddScore("registry_test_table", Entry("Ann", 10)));
    EXPECT_FALSE(registry.AddScore("registry_test_table", Entry("None", 0)));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(table->GetCount(), 1u);

    test_support::LogCapture log;
    // A name with path parts gets no table, and AddScore to such a name fails with a logged
    // refusal.
    EXPECT_FALSE(registry.GetTable("../outside", false));
    EXPECT_FALSE(registry.AddScore("/etc/x", Entry("Ann", 10)));
    EXPECT_TRUE(log.Contains("ScoreTable: refused the name ../outside"));
}

} // namespace
