// The game's own data files, read from the source tree through the readers
// the game uses: the power-up table, the level set and the defaults.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/powerup_definition.h"
#include "settings/powerup_table.h"
#include "tests/support/log_capture.h"

namespace {

// The source tree is the loader's only data source while the object lives.
class SourceTree {
public:
    // Clears every source so a file missing from the tree fails to load instead of being found
    // elsewhere, then roots the loader at the source directory; the trailing slash lets relative
    // names such as "data/powerups.xml" join onto it.
    SourceTree()
    {
        io::Loader* loader = core::Singleton<io::Loader>::Instance();
        loader->Clear();
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(std::string(ORU_SOURCE_DIR) + "/")));
    }
    // Leaves the loader with one file-system source built with no root, in place of the source
    // tree, for whatever runs after this object.
    ~SourceTree()
    {
        io::Loader* loader = core::Singleton<io::Loader>::Instance();
        loader->Clear();
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
    }
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;
};

// Any captured line holding "Error" anywhere counts, so the load checks fail on an error logged by
// any reader, whatever its wording.
bool AnyError(const test_support::LogCapture& log)
{
    for (const std::string& line : log.Lines())
        if (line.find("Error") != std::string::npos)
            return true;
    return false;
}

TEST(ShippedData, ThePowerupTableHoldsTheBoardsEightKindsWithThreeRisingLevels)
{
    SourceTree tree;
    test_support::LogCapture log;
    PowerupTable table;
    // The log capture exists before this call so every line the load writes is recorded for the
    // check that follows.
    table.LoadTable("data/powerups.xml");
    EXPECT_FALSE(AnyError(log));

    const std::vector<std::string> list = table.GetNames();
    // Comparing as a set lets the table list its kinds in any order.
    const std::set<std::string> names(list.begin(), list.end());
    EXPECT_EQ(names, (std::set<std::string>{"recolor", "remove_block", "remove_col", "remove_color", "remove_rb",
                                            "remove_row", "reshuffle", "rnd_bombs"}));
    for (const std::string& name : names) {
        const core::ptr<PowerupDefinition> kind = table.Get(name);
        // ASSERT stops this kind at once when it does not have three levels, so the loop below
        // never asks for a level the kind lacks.
        ASSERT_EQ(kind->GetLevelCount(), 3u) << name;
        // The option the board reads for this kind, when it reads one.
        const char* option = name == "remove_rb" || name == "rnd_bombs" ? "count"
                             : name == "remove_color"                 ? nullptr
                                                                      : "halfwidth";
        for (uint32_t level = 0; level < 3; ++level) {
            // Prices must rise strictly: level 0 above zero, each later level above the one
            // before; prices 100, 200, 300 pass while 100, 100, 300 fail at level 1.
            EXPECT_GT(kind->GetLevelPrice(level), level == 0 ? 0u : kind->GetLevelPrice(level - 1)) << name;
            if (option != nullptr) {
                // For each kind but remove_color the option chosen above must be set at every
                // level; remove_color is checked only for prices and times.
                EXPECT_NE(kind->GetLevelOption(level, option).GetType(), Value::UNSET) << name << " " << level;
            }
            // Every bought level charges every level up to it in its own
            // time, never the one-second fallback.
            for (uint32_t bought = level; bought < 3; ++bought) {
                // Only pairs with bought at or above level are asked for, six per kind: 0/0, 0/1,
                // 0/2, 1/1, 1/2, 2/2.
                const uint32_t time = kind->GetFillingTime(level, bought);
                EXPECT_GE(time, 10000u) << name << " " << level << "/" << bought;
                EXPECT_LE(time, 60000u) << name << " " << level << "/" << bought;
            }
        }
    }
}

TEST(ShippedData, TheLevelSetHoldsThirtyLevelsInThreeEpisodes)
{
    SourceTree tree;
    test_support::LogCapture log;
    LevelSet set;
    set.Load("data/levels.xml");
    EXPECT_FALSE(AnyError(log));
    // Checked with ASSERT because the loop below fetches ids 0 to 29 and would reach past a
    // shorter set.
    ASSERT_EQ(set.GetCount(), 30u);
    EXPECT_EQ(set.GetEpisodes().size(), 3u);
    std::set<uint32_t> uids;
    for (uint32_t id = 0; id < 30; ++id) {
        const core::ptr<Level> level = set.GetLevel(id);
        // Each level's id must equal its position in the set.
        EXPECT_EQ(level->GetId(), int32_t(id));
        // Uids are gathered here and counted after the loop, so two levels sharing one uid leave
        // fewer than 30.
        uids.insert(level->GetUid());
        EXPECT_FALSE(level->GetName().empty());
        EXPECT_GE(level->Get("time_limit").AsUInt32(), 60u) << id;
        const std::string theme = level->Get("background").ToString();
        // Themes go in blocks of ten: ids 0 to 9 reef, 10 to 19 kelp, 20 to 29 trench; id 10, for
        // example, must be kelp.
        EXPECT_EQ(theme, id < 10 ? "reef" : id < 20 ? "kelp" : "trench") << id;
        // Every map text has the same length, 5 × 352 + 4 = 1764 characters.
        EXPECT_EQ(level->Get("map").ToString().size(), 5u * 352u + 4u) << id;
    }
    EXPECT_EQ(uids.size(), 30u);
}

TEST(ShippedData, TheDefaultsSetTheLanguageAndEveryBoardKey)
{
    SourceTree tree;
    Config config;
    // No log capture here, so a failed defaults load shows only through the values read below.
    config.LoadDefaults("data/defaults.cfg");
    EXPECT_EQ(config.Get("language").ToString(), "en");
    EXPECT_FALSE(config.Get("cheats_enabled").AsBool());
    // Every key listed must read as a positive whole number.
    for (const char* key :
         {"fall_delay", "lightwave_threshold", "wow1", "wow2", "wow3", "random_animations_period", "lightwave_period",
          "lightwave_step_time", "bonus_animation_length", "bonus_animation_emissions_count", "highlight_threshold",
          "highlight2_threshold", "replater_action_period", "makebadball_action_period", "timeout_time"})
        EXPECT_GT(config.Get(key).AsUInt32(), 0u) << key;
    // The three wow values must rise strictly: 10, 20, 30 passes, while 10, 10, 30 fails this
    // first check.
    EXPECT_LT(config.Get("wow1").AsUInt32(), config.Get("wow2").AsUInt32());
    EXPECT_LT(config.Get("wow2").AsUInt32(), config.Get("wow3").AsUInt32());
}

} // namespace
