/*
 * Exercises the power-up runtime against a small catalogue loaded into the process-wide
 * PowerupTable. A Powerup fills level by level over clock time, publishes its filling to the
 * process-wide Context under its name plus "_fill", and can be paused and resumed. A PowerupSet
 * parses and writes back "name:level" lists, and buys and sells levels by moving tokens and the
 * "powerups" text on the player. The fixture loads the catalogue before each test and installs a
 * fresh user store holding player "P", which is the player Buy, Sell and GetBuyable act on in
 * these tests.
 */
#include "settings/powerup_set.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "settings/powerup_table.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::DataFolder;
using settings_test::FreshUsers;
using settings_test::TempFolder;

const char* const kCatalogue = R"(<powerups>
  <powerup name="timeline">
    <level price="10"><option name="count" value="1"/>
      <filling_time><level time="300"/><level time="200"/><level time="100"/></filling_time></level>
    <level price="20"><option name="count" value="2"/>
      <filling_time><level time="250"/><level time="150"/></filling_time></level>
    <level price="30"><option name="count" value="3"/>
      <filling_time><level time="400"/></filling_time></level>
  </powerup>
  <powerup name="recolor"><level price="5"/><level price="7"/></powerup>
  <powerup name="remove_row"><level price="0"/><level price="1"/><level price="2"/></powerup>
  <powerup name="remove_col"><level price="50"/></powerup>
  <powerup name="instant"><level price="99"><filling_time><level time="0"/></filling_time></level></powerup>
  <powerup name="hollow"/>
</powerups>)";

// The catalogue in the process-wide table and one selected player.
class PowerupSetTest : public ::testing::Test {
protected:
    // folder_ is declared before users_, so the folder already exists when its path names the
    // store's file.
    PowerupSetTest() : users_(folder_.Path("users.dat"))
    {
        folder_.Put("powerups_set_test.xml", kCatalogue);
        // The loader sees the scratch folder only while data lives, which covers the LoadTable
        // call that reads the catalogue.
        DataFolder data(folder_);
        core::Singleton<PowerupTable>::Instance()->LoadTable("powerups_set_test.xml");
        player_ = core::ptr<User>(new User("P"));
        // Later checks on tokens and the "powerups" option read this same object, which is how the
        // tests see what Buy and Sell did to the player.
        users_->Add(player_);
    }

    // Tokens are stored as a UINT32 value; the buying test checks that Buy keeps that type.
    void SetTokens(std::uint32_t tokens) { player_->Set("tokens", Value(tokens)); }
    std::uint32_t Tokens() const { return player_->Get("tokens").AsUInt32(); }
    static core::ptr<PowerupDefinition> Kind(const std::string& name)
    {
        return core::Singleton<PowerupTable>::Instance()->Get(name);
    }
    static Value Published(const std::string& name)
    {
        // Each Powerup publishes its filling under its kind's name with "_fill" appended.
        return core::Singleton<core::Context>::Instance()->Get(name + "_fill");
    }
    static std::uint32_t Now() { return core::Singleton<core::Clock>::Instance()->GetTime(); }

    TempFolder folder_;
    FreshUsers users_;
    core::ptr<User> player_;
};

TEST_F(PowerupSetTest, FillingClimbsOneLevelPerStepUpToTheBoughtLevel)
{
    Powerup powerup(Kind("timeline"));
    powerup.SetMaxLevel(2);
    // Starting publishes a float 0 at once, before any update.
    powerup.StartFilling(0);
    EXPECT_EQ(Published("timeline").GetType(), Value::FLOAT);
    EXPECT_EQ(Published("timeline").AsFloat(), 0.0f);

    // With bought level 2, level L takes the entry at index 2 − L of its own list, giving 100, 150
    // and 400 ms. At 50 level 0 is half full; at 100 it completes and level 1 starts from 0; at
    // 175 it is 75/150 = 0.5; from 650 the last level stays full. The usable level is the last
    // completed one, so its option trails the level being filled.
    const struct {
        std::uint32_t now;
        std::uint32_t level;
        float filling;
        const char* option;  // of the usable level; nullptr for none
    } timeline[] = {
        {50, 0, 0.5f, nullptr},   // level 0 takes its entry at index 2: 100 ms
        {100, 1, 0.0f, "1"},      // level 1 takes its entry at index 1: 150 ms
        {175, 1, 0.5f, "1"},
        {250, 2, 0.0f, "2"},      // level 2 takes its own first entry: 400 ms
        {450, 2, 0.5f, "2"},
        {650, 2, 1.0f, "3"},
        {5000, 2, 1.0f, "3"},
    };
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.now);
        powerup.UpdateFill(t.now);
        EXPECT_EQ(powerup.GetLevel(), t.level);
        EXPECT_FLOAT_EQ(powerup.GetFilling(), t.filling);
        EXPECT_FLOAT_EQ(Published("timeline").AsFloat(), t.filling);
        EXPECT_EQ(powerup.HasUsableLevel(), t.option != nullptr);
        const Value option = powerup.GetOption("count");
        EXPECT_EQ(option.ToString(), t.option != nullptr ? t.option : "");
    }

    // Bought up to level 0 only, the kind fills in one step of 300 ms;
    // starting again drops back to level 0.
    powerup.SetMaxLevel(0);
    // Level 0 at bought level 0 takes the first entry of its list, 300 ms, so the level becomes
    // usable exactly at 1000 + 300.
    powerup.StartFilling(1000);
    EXPECT_EQ(powerup.GetLevel(), 0u);
    powerup.UpdateFill(1299);
    EXPECT_FALSE(powerup.HasUsableLevel());
    powerup.UpdateFill(1300);
    EXPECT_EQ(powerup.GetOption("count").ToString(), "1");
}

TEST_F(PowerupSetTest, AnUpdateEndsAtMostOneStep)
{
    Powerup powerup(Kind("timeline"));
    powerup.SetMaxLevel(2);
    powerup.StartFilling(0);
    // Even a gap of 100 s completes only level 0 and leaves level 1 at 0, without carrying the
    // surplus on.
    powerup.UpdateFill(100000);
    EXPECT_EQ(powerup.GetLevel(), 1u);
    EXPECT_EQ(powerup.GetFilling(), 0.0f);

    Powerup instant(Kind("instant"));
    instant.StartFilling(0);
    // A filling time of 0 makes the level full on an update at the same instant as the start.
    instant.UpdateFill(0);
    EXPECT_EQ(instant.GetFilling(), 1.0f);
}

TEST_F(PowerupSetTest, PausedTimeDoesNotCount)
{
    Powerup powerup(Kind("timeline"));
    powerup.StartFilling(0);  // one step of 300 ms
    powerup.UpdateFill(100);
    // Pausing at 100 freezes the filling at 100/300.
    powerup.PauseFilling(100);
    // A marker in the published slot shows that updates while paused publish nothing.
    core::Singleton<core::Context>::Instance()->Set("timeline_fill", Value(std::string("untouched")));
    powerup.UpdateFill(250);
    EXPECT_FLOAT_EQ(powerup.GetFilling(), 1.0f / 3.0f);
    EXPECT_EQ(Published("timeline").ToString(), "untouched");

    powerup.ResumeFilling(400);
    // The paused span 100–400 is left out: 100 ms before plus 50 after gives 150/300 = 0.5.
    powerup.UpdateFill(450);
    EXPECT_FLOAT_EQ(powerup.GetFilling(), 0.5f);
    // Resuming what is not paused changes nothing.
    powerup.ResumeFilling(500);
    // The second resume leaves the start alone: 100 + 125 = 225 ms of 300 gives 0.75.
    powerup.UpdateFill(525);
    EXPECT_FLOAT_EQ(powerup.GetFilling(), 0.75f);
}

TEST_F(PowerupSetTest, ANewPowerUpFillsFromItsCreationBeforeAnyStart)
{
    Powerup powerup("timeline:0");
    EXPECT_FALSE(powerup.IsPaused());
    // A power-up built from text starts filling from the clock time at construction, unpaused; 150
    // of 300 ms gives 0.5.
    powerup.UpdateFill(Now() + 150);
    EXPECT_EQ(powerup.GetLevel(), 0u);
    EXPECT_FLOAT_EQ(powerup.GetFilling(), 0.5f);
}

TEST_F(PowerupSetTest, ParsingLeavesExactlyTheNamedPowerUps)
{
    test_support::LogCapture log;
    // The empty segment between the semicolons is skipped; each power-up created logs one line
    // with its name, in parse order.
    PowerupSet set("remove_row:2;;recolor");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"remove_row", "recolor"}));
    EXPECT_EQ(set.Find("remove_row")->GetMaxLevel(), 2u);
    EXPECT_EQ(set.Find("recolor")->GetMaxLevel(), 0u);
    // ToString writes the entries sorted by name, with recolor's missing level read as 0.
    EXPECT_EQ(set.ToString(), "recolor:0;remove_row:2");

    // remove_row has levels 0 to 2, so 9 does not take and the level stays 2; recolor, not named,
    // is dropped.
    set.Parse("remove_row:9");
    EXPECT_EQ(set.Find("remove_row")->GetMaxLevel(), 2u);
    EXPECT_FALSE(set.Find("recolor"));

    log.Clear();
    // A repeated name yields one power-up, logged once, and the later level wins.
    set.Parse("timeline:1;timeline:2");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"timeline"});
    EXPECT_EQ(set.ToString(), "timeline:2");

    set.Parse("");
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(PowerupSetTest, APowerUpThatStaysKeepsItsFilling)
{
    PowerupSet set("recolor:0;remove_col:0");
    set.RestartAll(0);
    set.UpdateAll(500);  // recolor fills in 1000 ms
    test_support::LogCapture log;
    // The kept power-up is updated in place: no creation is logged and its level and filling
    // survive, while remove_col, not named, is dropped.
    set.Parse("recolor:1");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(set.Find("remove_col"));
    const core::ptr<Powerup> recolor = set.Find("recolor");
    EXPECT_EQ(recolor->GetMaxLevel(), 1u);
    EXPECT_EQ(recolor->GetLevel(), 0u);
    EXPECT_FLOAT_EQ(recolor->GetFilling(), 0.5f);
}

TEST_F(PowerupSetTest, AnUnknownPowerUpIsKeptAndWrittenBackUnchanged)
{
    // Names missing from the catalogue are kept with their levels so the text round-trips
    // unchanged, but they never reach a usable level and have no options.
    PowerupSet set("mystery:4;recolor:1;zz:2");
    EXPECT_EQ(set.ToString(), "mystery:4;recolor:1;zz:2");
    const core::ptr<Powerup> mystery = set.Find("mystery");
    ASSERT_TRUE(mystery);
    set.RestartAll(0);
    set.UpdateAll(100000);
    EXPECT_FALSE(mystery->HasUsableLevel());
    EXPECT_EQ(mystery->GetOption("count").GetType(), Value::UNSET);

    SetTokens(1000);
    player_->Set("powerups", Value(set.ToString()));
    // A default-built set reads the selected player's "powerups" text; buying or selling an
    // unknown kind fails and moves no tokens.
    PowerupSet reloaded;
    EXPECT_FALSE(reloaded.Buy("mystery"));
    EXPECT_FALSE(reloaded.Sell("mystery"));
    EXPECT_EQ(reloaded.ToString(), "mystery:4;recolor:1;zz:2");
    EXPECT_EQ(Tokens(), 1000u);
}

TEST_F(PowerupSetTest, BuyingAndSellingKeepTokensAndPowerUpsInStep)
{
    PowerupSet set;
    SetTokens(10);
    EXPECT_TRUE(set.Buy("timeline"));  // the whole balance
    EXPECT_EQ(Tokens(), 0u);
    EXPECT_EQ(player_->Get("tokens").GetType(), Value::UINT32);
    EXPECT_EQ(player_->Get("powerups").ToString(), "timeline:0");
    EXPECT_EQ(Published("timeline").AsFloat(), 0.0f);
    EXPECT_FALSE(set.Buy("timeline"));  // level 1 costs 20

    // An upgrade lets the filling in progress run on.
    const std::uint32_t start = Now();
    // Half of level 0's 300 ms has passed when level 1 is bought; the filling reads 0.5 before and
    // after the buy.
    set.UpdateAll(start + 150);
    SetTokens(100);
    EXPECT_TRUE(set.Buy("timeline"));
    EXPECT_FLOAT_EQ(set.Find("timeline")->GetFilling(), 0.5f);
    set.UpdateAll(start + 300);
    EXPECT_EQ(set.Find("timeline")->GetLevel(), 1u);

    EXPECT_TRUE(set.Buy("timeline"));
    EXPECT_FALSE(set.Buy("timeline"));  // already at the last level
    // 100 − 20 for level 1 − 30 for level 2 leaves 50.
    EXPECT_EQ(Tokens(), 50u);
    EXPECT_EQ(player_->Get("powerups").ToString(), "timeline:2");

    // Both options reach the file together with the next commit.
    users_->Commit();
    {
        // A separate store loaded from the file shows that tokens and power-ups were written by
        // the same commit.
        Users fromDisk;
        fromDisk.Load();
        const core::ptr<User> stored = fromDisk.Find("P");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Get("tokens").ToString(), "50");
        EXPECT_EQ(stored->Get("powerups").ToString(), "timeline:2");
    }

    // Selling refunds the price of the highest bought level: 50 + 30 = 80, then + 20 and + 10 give
    // 110 once level 0 is sold and the entry removed.
    EXPECT_TRUE(set.Sell("timeline"));
    EXPECT_EQ(Tokens(), 80u);
    EXPECT_EQ(set.Find("timeline")->GetMaxLevel(), 1u);
    EXPECT_TRUE(set.Sell("timeline"));
    EXPECT_TRUE(set.Sell("timeline"));  // level 0 refunded, entry gone
    EXPECT_EQ(Tokens(), 110u);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(player_->Get("powerups").ToString(), "");
    EXPECT_FALSE(set.Sell("timeline"));
}

TEST_F(PowerupSetTest, BuyableKindsAreThoseBuyWouldTake)
{
    PowerupSet set;
    SetTokens(0);
    // With 0 tokens only remove_row, whose level 0 costs 0, is affordable; afterwards its next
    // level costs 1.
    EXPECT_EQ(set.GetBuyable(), std::vector<std::string>{"remove_row"});
    EXPECT_TRUE(set.Buy("remove_row"));
    EXPECT_TRUE(set.GetBuyable().empty());

    SetTokens(6);
    // With 6 tokens recolor (5) and remove_row's level 1 (1) qualify, listed by name; timeline
    // (10) does not.
    EXPECT_EQ(set.GetBuyable(), (std::vector<std::string>{"recolor", "remove_row"}));
    // A kind without levels is never for sale; unknown names never are.
    EXPECT_FALSE(set.Buy("hollow"));
    EXPECT_FALSE(set.Buy("nothing"));
    EXPECT_EQ(Tokens(), 6u);
}

TEST_F(PowerupSetTest, WithoutAPlayerNothingIsBoughtSoldOrReloaded)
{
    PowerupSet set("recolor:0");
    users_->Delete("P");
    ASSERT_FALSE(users_->GetSelected());
    // With no selected player, Reload leaves the parsed entries in place.
    set.Reload();
    EXPECT_EQ(set.ToString(), "recolor:0");
    EXPECT_FALSE(set.Buy("remove_row"));
    EXPECT_FALSE(set.Sell("recolor"));
    EXPECT_TRUE(set.GetBuyable().empty());
}

TEST_F(PowerupSetTest, RestartingAllDisarmsTheSelection)
{
    PowerupSet set("recolor:1");
    set.Select("recolor");
    EXPECT_EQ(set.GetSelected(), "recolor");
    // RestartAll clears the selection; Select then takes any name, in the set or not.
    set.RestartAll(0);
    EXPECT_EQ(set.GetSelected(), "");
    set.Select("anything");
    EXPECT_EQ(set.GetSelected(), "anything");
}

} // namespace
