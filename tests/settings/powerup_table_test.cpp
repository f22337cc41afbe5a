/*
 * Checks how PowerupTable reads a powerups XML file into kinds with priced levels, level options
 * and per-level filling-time lists, and how a filling time is picked from the bought level. Each
 * test loads its own file through a loader that sees the test's scratch folder. Bad files and bad
 * entries are skipped, and a static hook runs when a table is constructed.
 */
#include "settings/powerup_table.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::DataFolder;
using settings_test::TempFolder;

class PowerupTableTest : public ::testing::Test {
protected:
    // folder_ is declared before data_, so the folder exists when the loader is pointed at it for
    // the test's lifetime.
    PowerupTableTest() : data_(folder_) {}

    // Parsed documents stay cached for the run, so each test names its file.
    std::string Put(const std::string& xml)
    {
        // Using the test's name keeps a test from being served another test's cached document.
        const std::string name =
            std::string("powerups_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        folder_.Put(name, xml);
        return name;
    }

    TempFolder folder_;
    DataFolder data_;
};

TEST_F(PowerupTableTest, FillingTimesFollowTheBoughtLevel)
{
    PowerupTable table;
    table.LoadTable(Put(R"(<powerups><powerup name="kind">
  <level price="10"><filling_time><level time="20000"/><level time="15000"/></filling_time></level>
  <level price="20"/>
  <level><filling_time/></level>
  <level><filling_time><level time="700"/><level time="800"/></filling_time></level>
  <level price="50"/>
</powerup></powerups>)"));
    const core::ptr<PowerupDefinition> kind = table.Get("kind");
    ASSERT_TRUE(kind);
    ASSERT_EQ(kind->GetLevelCount(), 5u);

    // The entry is taken at index bought − level of that level's list, or the last one when the
    // index runs past the end; bought 1 at level 3 wraps the unsigned difference and lands on 800.
    // A level with no list or an empty one, or a level past the last, gives 1000 ms.
    const struct {
        std::uint32_t level;
        std::uint32_t bought;
        std::uint32_t ms;
    } cases[] = {
        {0, 0, 20000}, {0, 1, 15000}, {0, 5, 15000},  // the last entry beyond the list
        {1, 1, 1000}, {1, 4, 1000}, {2, 3, 1000},     // no list at all
        {3, 3, 700}, {3, 1, 800},                     // a bought level below wraps to the last entry
        {7, 9, 1000},                                 // past the last level
    };
    for (const auto& c : cases)
        EXPECT_EQ(kind->GetFillingTime(c.level, c.bought), c.ms) << c.level << " at " << c.bought;

    EXPECT_EQ(kind->GetLevelPrice(0), 10u);
    // A level without a price, or a level past the last, costs 0.
    EXPECT_EQ(kind->GetLevelPrice(2), 0u);
    EXPECT_EQ(kind->GetLevelPrice(5), 0u);
}

TEST_F(PowerupTableTest, ReadsKindsLevelsAndOptionsAsTheFileHasThem)
{
    PowerupTable table;
    table.LoadTable(Put(R"(<powerups>
  <powerup name="remove_col"><level/></powerup>
  <powerup name="recolor"><level/></powerup>
  <powerup name="remove_block"><levels><level/></levels></powerup>
  <ignored name="x"/>
  <powerup name="recolor">
    <level price="3">
      <option name="count" value="4"/>
      <filling_time><option name="halfwidth" value="1"/><level time="5"/></filling_time>
    </level>
    <level/>
  </powerup>
  <powerup><level/></powerup>
</powerups>)"));
    // Names come sorted, with an unnamed kind as the empty name; the ignored element adds nothing.
    EXPECT_EQ(table.GetNames(), (std::vector<std::string>{"", "recolor", "remove_block", "remove_col"}));
    // Only levels directly under the powerup count, not those nested inside levels.
    EXPECT_EQ(table.Get("remove_block")->GetLevelCount(), 0u);
    EXPECT_FALSE(table.Get("x"));

    // The later kind of a name wins.
    const core::ptr<PowerupDefinition> recolor = table.Get("recolor");
    ASSERT_EQ(recolor->GetLevelCount(), 2u);
    EXPECT_EQ(recolor->GetLevelPrice(0), 3u);
    EXPECT_EQ(recolor->GetLevelOption(0, "count").ToString(), "4");
    // An option inside filling_time is not a level option.
    EXPECT_EQ(recolor->GetLevelOption(0, "halfwidth").GetType(), Value::UNSET);
    EXPECT_EQ(recolor->GetLevelOption(9, "count").GetType(), Value::UNSET);
    EXPECT_EQ(recolor->GetFillingTime(0, 0), 5u);
}

TEST_F(PowerupTableTest, BadFilesLeaveTheTableAsItWas)
{
    PowerupTable table;
    table.LoadTable(Put("<powerups><powerup name=\"kept\"><level/></powerup></powerups>"));
    test_support::LogCapture log;
    folder_.Put("broken.xml", "<powerups><powerup></powerups>");
    table.LoadTable("broken.xml");
    EXPECT_TRUE(log.ContainsText("Error loading powerup table: broken.xml : "));
    folder_.Put("noroot.xml", "<other><powerup name=\"x\"/></other>");
    // A wrong root element and an absent file change nothing either, so only the first file's kind
    // remains.
    table.LoadTable("noroot.xml");
    table.LoadTable("absent.xml");
    EXPECT_EQ(table.GetNames(), std::vector<std::string>{"kept"});
}

TEST_F(PowerupTableTest, AFillingTimeWithoutItsTimeIsSkipped)
{
    PowerupTable table;
    test_support::LogCapture log;
    table.LoadTable(Put(R"(<powerups><powerup name="k"><level>
  <filling_time><level/><level time="250"/></filling_time>
</level></powerup></powerups>)"));
    // The entry without a time is dropped and logged, so 250 is both the first and the last entry
    // for any bought level.
    EXPECT_EQ(table.Get("k")->GetFillingTime(0, 0), 250u);
    EXPECT_EQ(table.Get("k")->GetFillingTime(0, 3), 250u);
    EXPECT_TRUE(log.ContainsText("without \"time\""));
}

int g_hookCalls = 0;

TEST(PowerupTableHook, MakingATableCallsTheCreationHook)
{
    g_hookCalls = 0;
    // The hook runs on each construction while set; nullptr removes it, so only the first of the
    // two tables counts.
    PowerupTable::SetCreationHook([] { ++g_hookCalls; });
    { PowerupTable table; }
    PowerupTable::SetCreationHook(nullptr);
    { PowerupTable table; }
    EXPECT_EQ(g_hookCalls, 1);
}

} // namespace
