/*
 * Tests for LevelSet, which loads a levelset XML document into one flat list of Level objects
 * numbered in document order. It hands out unique ids from a running count, saves the list back as
 * flat XML, and reorders levels. The fixture serves files through DataFolder from a temporary
 * folder. Put gives each document a name unique to the test and the call, because parsed documents
 * stay cached for the whole run. Names reads the list back by index for comparison.
 */
#include "settings/level_set.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/io/memory_stream.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::DataFolder;
using settings_test::TempFolder;

// Parsed documents stay cached for the run, so each test names its files.
class LevelSetTest : public ::testing::Test {
protected:
    LevelSetTest() : data_(folder_) {}

    // The name combines the running test's name and a counter, for example levels_Foo_0.xml and
    // then levels_Foo_1.xml, so no two documents share a cache entry.
    std::string Put(const std::string& xml)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("levels_") + info->name() + "_" + std::to_string(files_++) + ".xml";
        folder_.Put(name, xml);
        return name;
    }

    TempFolder folder_;
    DataFolder data_;
    int files_ = 0;
};

// Collects level names by index, from 0 to GetCount() - 1.
std::vector<std::string> Names(const LevelSet& set)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < set.GetCount(); ++i)
        names.push_back(set.GetLevel(i)->GetName());
    return names;
}

TEST_F(LevelSetTest, EpisodesFlattenIntoOneListNumberedInDocumentOrder)
{
    LevelSet set;
    test_support::LogCapture log;
    const std::string name = Put(R"(<?xml version="1.0"?>
<levelset name="main" last_uid="100">
  <episode id="1" name="E1"><level id="7" name="a"/><level name="b"/></episode>
  <note><level name="hidden"/></note>
  <episode id="2" name="E2">
    <level name="c"/>
    <episode id="3"><level name="d"/></episode>
  </episode>
  <level name="e"/>
</levelset>)");
    // Levels in the root and in episodes, nested episodes included, are read, but the level inside
    // <note> is not. Ids are reassigned 0 to 4 whatever the file says, so 'a' with id 7 gets 0.
    set.Load(name);
    EXPECT_TRUE(log.Contains("LevelSet::Load " + name));
    EXPECT_EQ(Names(set), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    for (std::uint32_t i = 0; i < set.GetCount(); ++i)
        EXPECT_EQ(set.GetLevel(i)->GetId(), static_cast<std::int32_t>(i));
    EXPECT_EQ(set.GetName(), "main");
    // Three episodes are counted, the nested one included, and at(2) finds the episode whose id is
    // 2.
    EXPECT_EQ(set.GetEpisodes().size(), 3u);
    EXPECT_EQ(set.GetEpisodes().at(2)->GetName(), "E2");
}

TEST_F(LevelSetTest, LevelsWithoutAUniqueIdGetTheNextOne)
{
    LevelSet set;
    set.Load(Put(R"(<levelset last_uid="10">
  <level uid="4"/><level/><level uid="0"/><episode><level uid="3"/></episode>
</levelset>)"));
    // Existing uids are kept (4, and 3 inside the episode). A missing or zero uid takes last_uid
    // plus one, giving 11 and then 12, and last_uid ends at 12.
    EXPECT_EQ(set.GetLevel(0)->GetUid(), 4u);
    EXPECT_EQ(set.GetLevel(1)->GetUid(), 11u);
    EXPECT_EQ(set.GetLevel(2)->GetUid(), 12u);
    EXPECT_EQ(set.GetLastUid(), 12u);
    // An episode hands out no unique id of its own.
    EXPECT_EQ(set.GetEpisodes().at(-1)->GetUid(), 0u);
}

TEST_F(LevelSetTest, UniqueIdsSkipZeroWhenTheCountWraps)
{
    LevelSet set;
    // From 4294967294 the next uid is 4294967295. The count then wraps past zero to 1, since a
    // zero uid counts as missing.
    set.Load(Put(R"(<levelset last_uid="4294967294"><level/><level/></levelset>)"));
    EXPECT_EQ(set.GetLevel(0)->GetUid(), 4294967295u);
    EXPECT_EQ(set.GetLevel(1)->GetUid(), 1u);
    EXPECT_EQ(set.GetLastUid(), 1u);
}

// Names are 8-bit bytes; the saved file reads back whatever its declaration.
TEST_F(LevelSetTest, SavedLevelsWithBytesAbove127LoadAgain)
{
    LevelSet set;
    set.Load(Put("<levelset last_uid=\"5\"><level name=\"Caf\xE9\" uid=\"2\"/><level name=\"\xFF\xC3\"/></levelset>"));
    ASSERT_EQ(set.GetCount(), 2u);
    // After saving and loading by name, the second level keeps uid 6, which it got from last_uid
    // 5.
    set.Save(folder_.Path("latin1.xml"));
    LevelSet again;
    again.Load("latin1.xml");
    EXPECT_EQ(Names(again), (std::vector<std::string>{"Caf\xE9", "\xFF\xC3"}));
    EXPECT_EQ(again.GetLevel(1)->GetUid(), 6u);
}

TEST_F(LevelSetTest, ReadsOptionsBonusesAndTheQuad)
{
    LevelSet set;
    set.Load(Put(R"(<levelset>
  <level name="one" revision="3">
    <options><option name="time_limit" value="90"/><option name="colors" value="5"/></options>
    <options><option name="ignored" value="1"/></options>
    <bonuses>
      <bonus name="addtime" prob="5" delay="100"/>
      <bonus name="addtime" prob="7"/>
      <other name="x" prob="1"/>
      <bonus prob="2"/>
    </bonuses>
    <map_tc x0="1.5" y0="2" x1="3" y1="4" x2="5" y2="6" x3="7" y3="-8.25"/>
  </level>
</levelset>)"));
    const core::ptr<Level> level = set.GetLevel(0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetRevision(), 3u);
    // Only the first <options> block is read, so 'ignored' stays unset.
    EXPECT_EQ(level->Get("time_limit").AsUInt32(), 90u);
    EXPECT_EQ(level->Get("ignored").GetType(), Value::UNSET);

    // Only <bonus> elements count, and a later one with the same name replaces the earlier, so
    // addtime has prob 7 and delay 0. A bonus without a name is stored under 'unknown'.
    EXPECT_EQ(level->GetBonus("addtime").GetProb(), 7u);
    EXPECT_EQ(level->GetBonus("addtime").GetDelay(), 0u);
    EXPECT_EQ(level->GetBonus("unknown").GetProb(), 2u);
    EXPECT_EQ(level->GetBonuses().size(), 2u);
    // Asking for a bonus that is not stored gives a default named 'unknown' with prob 0, not the
    // stored 'unknown' entry.
    const LevelBonus absent = level->GetBonus("x");
    EXPECT_EQ(absent.GetName(), "unknown");
    EXPECT_EQ(absent.GetProb(), 0u);

    // Quad coordinates are read as floats, fractions and signs included.
    EXPECT_FLOAT_EQ(level->GetQuad().x0, 1.5f);
    EXPECT_FLOAT_EQ(level->GetQuad().y3, -8.25f);
}

TEST_F(LevelSetTest, LookupsPastTheEndAnswerNothing)
{
    LevelSet set;
    // A set with nothing loaded answers null.
    EXPECT_FALSE(set.GetNextLevel(0));
    set.Load(Put("<levelset><level name=\"a\"/><level name=\"b\"/></levelset>"));
    EXPECT_EQ(set.GetNextLevel(0)->GetName(), "b");
    EXPECT_FALSE(set.GetNextLevel(1));
    EXPECT_FALSE(set.GetLevel(2));
    // The largest index does not wrap around to the first level.
    EXPECT_FALSE(set.GetNextLevel(0xFFFFFFFFu));
}

TEST_F(LevelSetTest, AFailedLoadKeepsTheContents)
{
    LevelSet set;
    set.Load(Put("<levelset name=\"good\" last_uid=\"5\"><level name=\"a\"/></levelset>"));
    test_support::LogCapture log;
    const std::string broken = Put("<levelset><level></levelset>");
    // A parse error, a wrong root element and a missing file each leave the earlier name, levels
    // and last uid in place. The last uid is 6 because 'a' took 5 plus one.
    set.Load(broken);
    set.Load(Put("<other><level/></other>"));
    set.Load("missing.xml");
    EXPECT_EQ(Names(set), std::vector<std::string>{"a"});
    EXPECT_EQ(set.GetName(), "good");
    EXPECT_EQ(set.GetLastUid(), 6u);
    EXPECT_TRUE(log.ContainsText("Error loading levelset: " + broken + " : "));
}

TEST_F(LevelSetTest, EpisodesNestedTooDeeplyAreSkippedWithALogLine)
{
    std::string xml = "<levelset>";
    for (int depth = 1; depth <= 40; ++depth)
        xml += "<episode id=\"" + std::to_string(depth) + "\"><level name=\"" + std::to_string(depth) + "\"/>";
    for (int depth = 1; depth <= 40; ++depth)
        xml += "</episode>";
    xml += "<level name=\"after\"/></levelset>";

    LevelSet set;
    test_support::LogCapture log;
    set.Load(Put(xml));
    // With 40 nested episodes, the levels at depths 1 to 32 are read and the 8 deeper ones are
    // skipped. 'after' follows, giving 33 levels.
    EXPECT_EQ(set.GetCount(), 33u);
    EXPECT_EQ(set.GetLevel(31)->GetName(), "32");
    EXPECT_EQ(set.GetLevel(32)->GetName(), "after");
    EXPECT_TRUE(log.Contains("LevelSet::Load episodes nested deeper than 32 levels are skipped"));
}

TEST_F(LevelSetTest, SaveWritesEveryLevelFlatWithEscapedText)
{
    LevelSet set;
    set.Load(Put(R"(<levelset name="not written" last_uid="3000000000">
  <episode id="1"><level id="9" name="A &amp; &quot;B&quot; &lt;1&gt;" uid="7" revision="2">
    <options><option name="map" value="a&lt;b"/><option name="colors" value="4"/></options>
    <bonuses><bonus name="z" prob="1" delay="2"/><bonus name="c_1" prob="3" delay="4"/></bonuses>
    <map_tc x0="1"/>
  </level></episode>
  <level name="plain"/>
</levelset>)"));
    // Saving writes levels flat, with no episodes and no set name. It renumbers ids, orders
    // options and bonuses by name, escapes text, writes uid and revision for each level, and drops
    // map_tc. last_uid grows by one because 'plain' took 3000000001.
    set.Save(folder_.Path("saved.xml"));
    EXPECT_EQ(folder_.Read("saved.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<levelset last_uid=\"3000000001\">\n"
              "<level id=\"0\" name=\"A &amp; &quot;B&quot; &lt;1&gt;\" uid=\"7\" revision=\"2\">\n"
              "<options>\n"
              "<option name=\"colors\" value=\"4\"/>\n"
              "<option name=\"map\" value=\"a&lt;b\"/>\n"
              "</options>\n"
              "<bonuses>\n"
              "<bonus name=\"c_1\" prob=\"3\" delay=\"4\" />\n"
              "<bonus name=\"z\" prob=\"1\" delay=\"2\" />\n"
              "</bonuses>\n"
              "</level>\n"
              "<level id=\"1\" name=\"plain\" uid=\"3000000001\" revision=\"0\">\n"
              "<options>\n"
              "</options>\n"
              "<bonuses>\n"
              "</bonuses>\n"
              "</level>\n"
              "</levelset>\n");

    // What was saved reads back the same.
    LevelSet again;
    again.LoadFromStream(core::ptr<io::IStream>(new io::MemoryStream(*folder_.Read("saved.xml"))));
    ASSERT_EQ(again.GetCount(), 2u);
    // Entities in the saved attributes decode back to the original characters.
    EXPECT_EQ(again.GetLevel(0)->GetName(), "A & \"B\" <1>");
    EXPECT_EQ(again.GetLevel(0)->Get("map").ToString(), "a<b");
    EXPECT_EQ(again.GetLevel(1)->GetUid(), 3000000001u);
    // The stream form does not take "last_uid".
    EXPECT_EQ(again.GetLastUid(), 1u);
}

TEST_F(LevelSetTest, MovingALevelSwapsItWithItsNeighbourAndKeepsTheIds)
{
    LevelSet set;
    set.Load(Put("<levelset><level name=\"a\"/><level name=\"b\"/><level name=\"c\"/></levelset>"));
    // MoveUp on the first index or past the end returns that index and changes nothing. MoveUp(2)
    // swaps c above b and returns 1.
    EXPECT_EQ(set.MoveUp(0), 0);
    EXPECT_EQ(set.MoveUp(3), 3);
    EXPECT_EQ(set.MoveUp(2), 1);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"a", "c", "b"}));
    // 'c' keeps id 2 after moving, so a move does not renumber ids.
    EXPECT_EQ(set.GetLevel(1)->GetId(), 2);
    // MoveDown on the last index or on 0xFFFFFFFF returns it unchanged. MoveDown(0) swaps a with c
    // and returns 1.
    EXPECT_EQ(set.MoveDown(2), 2u);
    EXPECT_EQ(set.MoveDown(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(set.MoveDown(0), 1u);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"c", "a", "b"}));
}

} // namespace
