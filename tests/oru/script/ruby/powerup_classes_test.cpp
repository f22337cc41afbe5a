/*
 * Checks the Ruby side of the power-up settings: the PowerupDefinition class that reads kinds and
 * prices from the loaded PowerupTable, and the PowerupSet module that answers for player P in
 * Users. SetUp drops the set, table and users singletons, loads a three-kind catalogue from a
 * scratch folder, and adds P with two owned kinds and three tokens. It then calls
 * PowerupSet::InitRuby. Each case is a Ruby snippet compared by its text answer.
 */
#include "oru/script/ruby/powerup_classes.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "settings/user.h"
#include "settings/users.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using ruby_test::Engine;
using ruby_test::EvalText;

// Prices in level order: recolor 5 and 7; remove_row 0, 1 and 2; timeline 10.
const char* const kScriptCatalogue = R"(<powerups>
  <powerup name="recolor"><level price="5"/><level price="7"/></powerup>
  <powerup name="remove_row"><level price="0"/><level price="1"/><level price="2"/></powerup>
  <powerup name="timeline"><level price="10"/></powerup>
</powerups>)";

// A table made after the engine started, so it defines its class, and one
// selected player owning some power-ups.
class PowerupClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Engine() comes first so the table loaded below finds the interpreter running.
        Engine();
        // Dropping the singletons lets each be rebuilt from this test's files and player.
        core::Singleton<PowerupSet>::Destroy();
        core::Singleton<PowerupTable>::Destroy();
        core::Singleton<Users>::Destroy();
        // User data goes to this test's scratch folder; TearDown resets the name to empty.
        Users::SetFileName(folder_.Path().string() + "/users.dat");
        test_support::ScratchFolder::Put("powerups.xml", kScriptCatalogue);
        core::Singleton<PowerupTable>::Instance()->LoadTable("powerups.xml");
        player_ = core::ptr<User>(new User("P"));
        // Owned kinds are stored as name:number pairs joined by ';', the same form PowerupSet.dump
        // answers.
        player_->Set("powerups", Value(std::string("recolor:1;timeline:0")));
        player_->Set("tokens", Value(std::string("3")));
        core::Singleton<Users>::Instance()->Add(player_);
        PowerupSet::InitRuby();
    }
    void TearDown() override
    {
        core::Singleton<PowerupSet>::Destroy();
        core::Singleton<Users>::Destroy();
        Users::SetFileName("");
    }

    // count comes separately because the reference names an array of unknown bound; a failing case
    // prints its snippet.
    static void ExpectAnswers(const char* const (&cases)[][2], size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(EvalText(cases[i][0]), cases[i][1]) << cases[i][0];
    }

    test_support::ScratchFolder folder_;
    core::ptr<User> player_;
};

TEST_F(PowerupClasses, DefinitionsReadTheTable)
{
    // level_price indexes from zero, so recolor's level 1 costs 7. Levels out of range, 99 or
    // 2**40, answer 0, and a Float is truncated, so 2.9 reads remove_row's price 2. get answers
    // nil for an unknown name or one holding a NUL byte, and called on a subclass it answers an
    // object of that subclass.
    const char* const cases[][2] = {
        {"PowerupDefinition.get('recolor').name", "recolor"},
        {"PowerupDefinition.get('recolor').level_count.to_s", "2"},
        {"PowerupDefinition.get('recolor').level_price(1).to_s", "7"},
        {"PowerupDefinition.get('recolor').level_price(99).to_s", "0"},
        {"PowerupDefinition.get('recolor').level_price(2 ** 40).to_s", "0"},
        {"PowerupDefinition.get('remove_row').level_price(2.9).to_s", "2"},
        {"PowerupDefinition.get('none').inspect", "nil"},
        {"PowerupDefinition.get(\"recolor\\0\").inspect", "nil"},
        {"PowerupDefinition.names.join(',')", "recolor,remove_row,timeline"},
        {"PowerupDefinition.names.first.encoding.to_s", "ASCII-8BIT"},
        {"PowerupDefinition.load_table(:anything).inspect", "nil"},
        {"class MyKind < PowerupDefinition; end; MyKind.get('timeline').class.to_s", "MyKind"},
    };
    ExpectAnswers(cases, std::size(cases));
    // The script's load_table call left the table as it was loaded.
    EXPECT_EQ(core::Singleton<PowerupTable>::Instance()->GetNames().size(), 3u);
}

TEST_F(PowerupClasses, DefinitionsRefuseWrongArgumentsAndForeignObjects)
{
    // Objects come only from get; wrong argument types raise TypeError and a missing argument
    // raises ArgumentError.
    const char* const cases[][2] = {
        {"begin; PowerupDefinition.new; rescue TypeError => e; e.message; end",
         "allocator undefined for PowerupDefinition"},
        {"begin; PowerupDefinition.allocate; rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; PowerupDefinition.get(:recolor); rescue TypeError => e; e.message; end",
         "no implicit conversion of Symbol into String"},
        {"begin; PowerupDefinition.get(nil); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; PowerupDefinition.get('recolor').level_price('1'); rescue TypeError => e; e.class.to_s; end",
         "TypeError"},
        {"begin; PowerupDefinition.get('recolor').level_price(nil); rescue TypeError => e; e.class.to_s; end",
         "TypeError"},
        {"begin; PowerupDefinition.get('recolor').level_price; rescue ArgumentError => e; e.message; end",
         "wrong number of arguments (given 0, expected 1)"},
        {"begin; PowerupDefinition.instance_method(:name).bind(Object.new); rescue TypeError => e; "
         "e.class.to_s; end",
         "TypeError"},
    };
    ExpectAnswers(cases, std::size(cases));
    // A wrong argument fails the script, not the game.
    EXPECT_EQ(Engine()->Eval("PowerupDefinition.get(5)")->ToString(), "");
    // The engine keeps answering after the failed call.
    EXPECT_EQ(Engine()->Eval("PowerupDefinition.get('recolor').level_count")->ToInt(), 2);
}

TEST_F(PowerupClasses, ScriptObjectsKeepTheirKindWhenTheTableGoes)
{
    // The global keeps the Ruby object reachable across the table's destruction.
    Engine()->Eval("$kept_kind = PowerupDefinition.get('timeline')");
    core::Singleton<PowerupTable>::Destroy();
    // The script's object still holds its kind.
    EXPECT_EQ(EvalText("$kept_kind.name"), "timeline");
    // Dropping the global and collecting frees the object before the class is defined again.
    Engine()->Eval("$kept_kind = nil; GC.start");
    // A new table defines the class again and answers on.
    core::Singleton<PowerupTable>::Instance()->LoadTable("powerups.xml");
    EXPECT_EQ(EvalText("PowerupDefinition.get('timeline').name"), "timeline");
}

TEST_F(PowerupClasses, TheSetAnswersForTheSelectedPlayer)
{
    // P owns recolor and timeline and has 3 tokens. can_buy lists only remove_row, whose first
    // price 0 fits where recolor's 5 and timeline's 10 don't. Buying adds remove_row:0 to dump in
    // name order, and a second sell of it answers false.
    const char* const cases[][2] = {
        {"PowerupSet.include?('recolor').inspect", "true"},
        {"PowerupSet.include?('remove_row').inspect", "false"},
        {"PowerupSet.max_level('recolor').to_s", "1"},
        {"PowerupSet.max_level('remove_row').inspect", "nil"},
        {"PowerupSet.level('remove_row').inspect", "nil"},
        {"PowerupSet.level('recolor').class.to_s", "Integer"},
        {"PowerupSet.filling('recolor').class.to_s", "Float"},
        {"PowerupSet.filling('none').inspect", "nil"},
        {"PowerupSet.dump", "recolor:1;timeline:0"},
        {"PowerupSet.empty?.inspect", "false"},
        {"PowerupSet.select('recolor').inspect", "nil"},
        {"PowerupSet.can_buy.join(',')", "remove_row"},  // 3 tokens
        {"PowerupSet.buy('remove_row').inspect", "true"},
        {"PowerupSet.buy('timeline').inspect", "false"},
        {"PowerupSet.dump", "recolor:1;remove_row:0;timeline:0"},
        {"PowerupSet.sell('remove_row').inspect", "true"},
        {"PowerupSet.sell('remove_row').inspect", "false"},
        {"PowerupSet.reload!.inspect", "true"},
        {"PowerupSet.dump", "recolor:1;timeline:0"},
    };
    ExpectAnswers(cases, std::size(cases));
    // select answers nil to the script, yet the choice reaches the C++ set.
    EXPECT_EQ(core::Singleton<PowerupSet>::Instance()->GetSelected(), "recolor");
}

TEST_F(PowerupClasses, TheSetRefusesWrongArgumentsAndHasNoInstances)
{
    const char* const cases[][2] = {
        {"begin; PowerupSet.include?(:recolor); rescue TypeError => e; e.message; end",
         "no implicit conversion of Symbol into String"},
        {"begin; PowerupSet.buy(nil); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; PowerupSet.select(1); rescue TypeError => e; e.class.to_s; end", "TypeError"},
        {"begin; PowerupSet.dump(1); rescue ArgumentError => e; e.class.to_s; end", "ArgumentError"},
        {"begin; PowerupSet.new; rescue TypeError => e; e.class.to_s; end", "TypeError"},
    };
    ExpectAnswers(cases, std::size(cases));
}

TEST_F(PowerupClasses, AnEmptySetWithoutTokensListsTheFreeKinds)
{
    // Destroying the set makes the next script call build it from P's new, empty values.
    player_->Set("powerups", Value(std::string()));
    player_->Set("tokens", Value(std::string("0")));
    core::Singleton<PowerupSet>::Destroy();
    EXPECT_EQ(EvalText("PowerupSet.dump"), "");
    EXPECT_EQ(EvalText("PowerupSet.empty?.inspect"), "true");
    // With 0 tokens only remove_row, at price 0, can be bought.
    EXPECT_EQ(EvalText("PowerupSet.can_buy.join(',')"), "remove_row");
}

} // namespace
