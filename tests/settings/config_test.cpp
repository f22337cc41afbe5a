/*
 * Tests for Config, which reads key = value lines from streams, a defaults file and a user file.
 * Lookups answer with the selected player's settings first, and only what differs from the
 * defaults is written back to the user file. Parse returns a problem string, empty when the text
 * reads cleanly, and damage is also logged. The fixture points Config at config.cfg in a temporary
 * folder and installs a fresh user list built from an empty path. Most tests feed in-memory text
 * through Text, while the later ones cover refused sets, quoting, the size limit, failing saves
 * and the shipped defaults.
 */
#include "settings/config.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/core/damaged_files.h"
#include "oru/io/atomic_file.h"
#include "oru/io/file.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::DataFolder;
using settings_test::FreshUsers;
using settings_test::TempFolder;

// Wraps text in a MemoryStream so Parse can read it like a file.
core::ptr<io::IStream> Text(const std::string& text)
{
    return core::ptr<io::IStream>(new io::MemoryStream(text));
}

// Every test works on a user file of its own and no selected player.
class ConfigTest : public ::testing::Test {
protected:
    // Each Config built in a test reads and saves this temporary config.cfg. The destructor clears
    // the name so later tests start with no user file.
    ConfigTest() : users_(std::string()) { Config::SetFileName(folder_.Path("config.cfg")); }
    ~ConfigTest() override { Config::SetFileName(std::string()); }

    // Empty when the file is absent, which lets tests compare the saved bytes exactly.
    std::optional<std::string> UserFile() const { return folder_.Read("config.cfg"); }

    TempFolder folder_;
    FreshUsers users_;
};

// A line that is neither blank, a comment nor a setting is damage, told
// with the line; the reader keeps what the line gives all the same.
TEST_F(ConfigTest, ParsesLinesByTheFormatRules)
{
    // The cases show the format rules. Blanks and a trailing CR are trimmed, and the first '='
    // splits the line. A '#' starts a comment even after blanks but is kept inside a value.
    // Matching outer quotes are removed, a lone opening quote is dropped, and a lone closing quote
    // stays. Control bytes such as 0x03 or 0x1b mark the line damaged, but its setting is still
    // kept.
    const struct {
        const char* line;
        const char* key;
        const char* value;  // nullptr: the line stores nothing
        bool damaged = false;
    } cases[] = {
        {" \t key \t = \t value \t\r", "key", "value"},
        {"a=b", "a", "b"},
        {"# comment = x", "# comment", nullptr},
        {"  #also = x", "#also", nullptr},
        {"# no equals sign \x01", "", nullptr},
        {"k = v # not a comment", "k", "v # not a comment"},
        {"eq = a=b=c", "eq", "a=b=c"},
        {"= orphan", "", nullptr, true},
        {"no equals sign", "no equals sign", nullptr, true},
        {" \t \r", "", nullptr},
        {"empty =   ", "empty", ""},
        {"both = \"quoted\"", "both", "quoted"},
        {"open = \"open", "open", "open"},
        {"close = close\"", "close", "close\""},
        {"two = \"\"", "two", ""},
        {"inner = \"a \"b\" c\"", "inner", "a \"b\" c"},
        {"high = caf\xc3\xa9", "high", "caf\xc3\xa9"},
        {"fps_limit_ac\x9c\x03tive = 1", "fps_limit_ac\x9c\x03tive", "1", true},
        {"lod = 1\x1b\x8f", "lod", "1\x1b\x8f", true},
    };
    // With no file name, the Config constructor reads no user file, so each case starts from an
    // empty map.
    Config::SetFileName(std::string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Config config;
        test_support::LogCapture log;
        const std::string problem = config.Parse(Text(c.line), false);
        EXPECT_EQ(problem, c.damaged ? "line 1 does not read" : "");
        EXPECT_EQ(log.ContainsText("is damaged: line 1 does not read"), c.damaged);
        // A line that stores nothing must also leave the whole map empty, not just this key.
        const Value value = config.Get(c.key);
        if (c.value == nullptr) {
            EXPECT_EQ(value.GetType(), Value::UNSET);
            EXPECT_TRUE(config.GetValues().empty());
        } else {
            EXPECT_EQ(value.GetType(), Value::STRING);
            EXPECT_EQ(value.ToString(), c.value);
        }
    }
}

// Written first, a key starting with a byte-order mark reads back as the
// file's mark: a line holding a mark anywhere but at the file's start is
// damage and gives nothing, so whatever the reader takes is written back.
TEST_F(ConfigTest, AByteOrderMarkPastTheFilesStartIsDamageAndGivesNothing)
{
    const struct {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"\n\xEF\xBB\xBFk = v\n", "line 2 does not read"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFk = v\na = 1", "line 1 does not read"},
        {"a = 1\n \xEF\xBB\xBFk = v", "line 2 does not read"},
        {"a = 1\nk\xEF\xBB\xBF = v", "line 2 does not read"},
        {"a = 1\r\nk = \xEF\xBB\xBFv\r\n", "line 2 does not read"},
        {"a = 1\n# \xEF\xBB\xBF\n", "line 2 does not read"},
    };
    Config::SetFileName(std::string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Config config;
        EXPECT_EQ(config.Parse(Text(c.bytes), false), c.problem);
        // A damaged line adds nothing, so the map is either empty or holds only 'a = 1'.
        EXPECT_TRUE(config.GetValues().empty() ||
                    (config.GetValues().size() == 1 && config.Get("a").ToString() == "1"));
        // Writing what was read and parsing it again must be clean and give the same map, so
        // damage does not survive a save.
        const core::ptr<io::IStream> written(new io::MemoryStream());
        config.Write(written);
        Config again;
        EXPECT_EQ(again.Parse(Text(io::ReadAll(written).value_or("")), false), "");
        EXPECT_EQ(again.GetValues(), config.GetValues());
    }
}

TEST_F(ConfigTest, ALaterLineWinsAndAZeroByteEndsTheText)
{
    Config config;
    // Text after the zero byte is damage; zero bytes alone at the end are not.
    EXPECT_EQ(config.Parse(Text(std::string("a = 1\r\nb = 2\r\n\r\na = 3\nc = 4\0d = 5\n", 34)), false),
              "line 5 does not read");
    // A second Parse adds to the same map instead of replacing it. A tail of zero bytes alone is
    // not damage.
    EXPECT_EQ(config.Parse(Text(std::string("e = 6\n\0\0", 8)), false), "");
    EXPECT_EQ(config.Get("a").ToString(), "3");
    EXPECT_EQ(config.Get("b").ToString(), "2");
    EXPECT_EQ(config.Get("c").ToString(), "4");
    EXPECT_EQ(config.Get("d").GetType(), Value::UNSET);

    // An empty stream and a null stream both leave the four values (a, b, c, e) in place.
    config.Parse(Text(""), false);
    config.Parse(core::ptr<io::IStream>(), false);
    EXPECT_EQ(config.GetValues().size(), 4u);
}

// Files as editors write them read as the plain file does, the defaults
// (through the data sources) and the user file alike: a byte-order mark in
// front, CR LF line ends, zero bytes at the end.
TEST_F(ConfigTest, WholeButUnusualFilesReadAsThePlainOne)
{
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"a byte-order mark", "\xEF\xBB\xBFlanguage = en\n# comment\nlod = 3\n"},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF# comment\nlanguage = en\nlod = 3"},
        {"CR LF", "language = en\r\n# comment\r\nlod = 3\r\n"},
        {"a zero-byte tail", std::string("language = en\n# comment\nlod = 3\n\0\0\0", 35)},
        {"all three", std::string("\xEF\xBB\xBFlanguage = en\r\n# comment\r\nlod = 3\r\n\0", 39)},
    };
    // Any damage report from either read lands in reports, and none of the five files may produce
    // one.
    std::vector<std::string> reports;
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
        [&reports](const std::string& file, core::DamagedFiles::Fault, const std::string& problem, core::DamagedFiles::Need) {
            reports.push_back(file + ": " + problem);
        });
    // DataFolder lets LoadDefaults find defaults.cfg in the temporary folder through the data
    // sources.
    DataFolder data(folder_);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        folder_.Put("defaults.cfg", file.bytes);
        folder_.Put("config.cfg", file.bytes);
        Config::SetFileName(std::string());
        Config defaults;  // without a user file
        defaults.LoadDefaults("defaults.cfg");
        Config::SetFileName(folder_.Path("config.cfg"));
        Config user;  // reads the user file
        for (const Config* config : {&defaults, &user}) {
            EXPECT_EQ(config->GetValues().size(), 2u);
            EXPECT_EQ(config->Get("language").ToString(), "en");
            EXPECT_EQ(config->Get("lod").ToString(), "3");
        }
    }
    core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
    // reports[0] is only evaluated for the failure message, so it is not read when the list is
    // empty.
    EXPECT_TRUE(reports.empty()) << reports[0];
}

TEST_F(ConfigTest, TheUserFileListsOnlyWhatDiffersFromTheDefaults)
{
    folder_.Put("defaults.cfg", "same = 1\nchanged = 1\nuntouched = x\n");
    folder_.Put("config.cfg", "same = 1\nchanged = 2\nextra =\n");
    DataFolder data(folder_);
    {
        Config config;  // reads the user file, then is overlaid by the defaults
        config.LoadDefaults("defaults.cfg");
        EXPECT_EQ(config.Get("changed").ToString(), "1");
        // LoadUserFile lays the user values over the defaults again, so 'changed' returns to 2
        // while 'untouched' keeps its default.
        config.LoadUserFile();
        EXPECT_EQ(config.Get("changed").ToString(), "2");
        EXPECT_EQ(config.Get("untouched").ToString(), "x");
    }
    // Written back at destruction: "same" equals its default and is left
    // out; a key without a default is written, also when empty.
    EXPECT_EQ(UserFile(), "changed = 2\r\nextra = \r\n");

    Config config;
    config.LoadDefaults("defaults.cfg");
    // Each Set saves at once. Setting 'changed' back to its default value drops it from the file.
    config.Set("changed", Value(std::string("1")));
    EXPECT_EQ(UserFile(), "extra = \r\n");
    config.Set("extra", Value(std::string("y")));
    config.Set("new", Value(7));
    EXPECT_EQ(UserFile(), "extra = y\r\nnew = 7\r\n");
}

TEST_F(ConfigTest, SetRefusesKeysAndValuesThatWouldBreakTheFile)
{
    Config config;
    // Saves once so that there is a file to compare against after the refused sets.
    config.Set("kept", Value(std::string("1")));
    const std::optional<std::string> before = UserFile();

    // The refused inputs are: an empty key, a key holding '=', a leading '#', CR, LF or zero bytes
    // in the key or the value, a byte-order mark anywhere in the key or at the start of the value,
    // and blanks around the key. Each one logs a line and neither stores nor saves.
    const struct {
        std::string key;
        std::string value;
    } refused[] = {
        {"", "v"},
        {"a=b", "v"},
        {"#key", "v"},
        {"two\nlines", "v"},
        {"cr\r", "v"},
        {std::string("nul\0", 4), "v"},
        {"\xEF\xBB\xBFkey", "v"},
        {"k\xEF\xBB\xBF" "ey", "v"},
        {" lead", "v"},
        {"trail\t", "v"},
        {"key", "\xEF\xBB\xBFv"},
        {"key", "x\nevil = 1"},
        {"key", "x\r"},
        {"key", std::string("x\0y", 3)},
    };
    for (const auto& r : refused) {
        test_support::LogCapture log;
        config.Set(r.key, Value(r.value));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(config.GetValues().size(), 1u);
    EXPECT_EQ(UserFile(), before);
}

TEST_F(ConfigTest, ValuesWithQuotesOrOuterBlanksReadBackUnchanged)
{
    // These values have a first or last character that a plain read would trim or unquote. Each
    // must come back exactly after a save and a fresh read.
    const std::string values[] = {"\"starts", "\"both\"", "ends\"", "in \"the\" middle", "\"",
                                  " lead", "trail ", "\tboth\t", "  ", "\" quoted \" "};
    {
        Config config;
        for (std::size_t i = 0; i < std::size(values); ++i)
            config.Set("k" + std::to_string(i), Value(values[i]));
    }
    // This fresh Config reads the user file that the Sets in the block above saved.
    Config reread;
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reread.Get("k" + std::to_string(i)).ToString(), values[i]);

    // A carriage return inside quotes comes only from a file, and goes back.
    reread.Parse(Text("cr = \"a\r\"\n"), false);
    ASSERT_EQ(reread.Get("cr").ToString(), "a\r");
    const core::ptr<io::IStream> written(new io::MemoryStream());
    // Write, then Parse again: the CR inside quotes must survive a second round as well.
    reread.Write(written);
    Config third;
    third.Parse(Text(io::ReadAll(written).value_or("")), false);
    EXPECT_EQ(third.Get("cr").ToString(), "a\r");
}

TEST_F(ConfigTest, AFileLargerThanFourMegabytesIsRefusedAndChangesNothing)
{
    Config config;
    config.Parse(Text("a = 1\n"), true);
    test_support::LogCapture log;
    // 4194304 newlines plus two more lines is over the limit, so the whole text is refused: 'a'
    // keeps 1 and 'b' stays unset.
    config.Parse(Text(std::string(4 * 1024 * 1024, '\n') + "a = 2\nb = 3\n"), true);
    EXPECT_EQ(config.Get("a").ToString(), "1");
    EXPECT_EQ(config.Get("b").GetType(), Value::UNSET);
    EXPECT_TRUE(log.ContainsText("is larger than 4194304 bytes and is not read")) << log.Lines().size();
    // Exactly the limit still reads.
    const std::string line = "a = 4\n";
    // 4194298 newlines plus the 6-byte line come to exactly 4194304 bytes, which still reads.
    config.Parse(Text(std::string(4 * 1024 * 1024 - line.size(), '\n') + line), true);
    EXPECT_EQ(config.Get("a").ToString(), "4");
}

TEST_F(ConfigTest, ASaveFailingMidwayLeavesThePreviousFile)
{
    Config config;
    config.Set("a", Value(std::string("1")));
    // Makes the save started by the next Set fail midway. The old file stays on disk while the
    // value in memory still changes.
    io::SimulateWriteFailureAfter(3);
    config.Set("b", Value(std::string("2")));
    io::SimulateWriteFailureAfter(std::nullopt);
    EXPECT_EQ(UserFile(), "a = 1\r\n");
    EXPECT_EQ(config.Get("b").ToString(), "2");
}

TEST_F(ConfigTest, TheSelectedPlayerAnswersFirstAndReceivesEverySet)
{
    // A user list backed by users.dat, so the save of the player can be checked through the
    // on-disk generation.
    FreshUsers users(folder_.Path("users.dat"));
    Config config;
    config.Parse(Text("language = en\nfullscreen = 1\n"), false);
    EXPECT_EQ(config.Get("language").ToString(), "en");

    core::ptr<User> player(new User("P"));
    player->Set("language", Value(std::string("fr")));
    users->Add(player);
    // Once the player is added, its 'language' shadows the config's value, and keys the player
    // lacks fall through to the config.
    EXPECT_EQ(config.Get("language").ToString(), "fr");
    EXPECT_EQ(config.Get("fullscreen").ToString(), "1");

    // One Set raises the users' generation by one, and the on-disk generation matches, so the
    // change was written.
    const std::uint32_t generation = users->GetGeneration();
    config.Set("fullscreen", Value(std::string("0")));
    EXPECT_EQ(player->Get("fullscreen").ToString(), "0");
    EXPECT_EQ(users->GetGeneration(), generation + 1);
    EXPECT_EQ(users->GetGenerationOnDisk(), generation + 1);
}

TEST(ConfigDefaults, TheShippedDefaultsHoldEveryKeyTheProgramReads)
{
    // The test runs in the build tree; the data lives beside the sources.
    const std::string source = __FILE__;
    const std::string path =
        source.substr(0, source.rfind("tests/settings/")) + "data/defaults.cfg";
    // No user list file and no user file name, so only the shipped defaults are read.
    settings_test::FreshUsers users{std::string()};
    Config::SetFileName(std::string());
    Config config;
    config.Parse(core::ptr<io::IStream>(new io::File(path, io::File::kRead)), true);
    // Every key must be present as a string. Where a value is given, it must match exactly.
    const struct {
        const char* key;
        const char* value;  // nullptr: any value
    } expected[] = {
        {"localized_data", ""}, {"fullscreen", nullptr}, {"sfx_volume", nullptr},
        {"music_volume", nullptr}, {"fps_limit_active", "100"}, {"fps_limit_inactive", "15"},
        {"game_name", "Saltglass"}, {"lod", "10"}, {"fall_delay", nullptr},
        {"lightwave_threshold", nullptr}, {"wow1", nullptr}, {"wow2", nullptr}, {"wow3", nullptr},
        {"random_animations_period", nullptr}, {"lightwave_period", nullptr},
        {"lightwave_step_time", nullptr}, {"bonus_animation_length", nullptr},
        {"bonus_animation_emissions_count", nullptr}, {"highlight_threshold", nullptr},
        {"highlight2_threshold", nullptr}, {"cheats_enabled", "false"}, {"timeout_time", nullptr},
        {"replater_action_period", "5000"}, {"makebadball_action_period", "5000"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const Value value = config.Get(e.key);
        EXPECT_EQ(value.GetType(), Value::STRING);
        if (e.value != nullptr) {
            EXPECT_EQ(value.ToString(), e.value);
        }
    }
    // The game ships its English translation table and loads it by default.
    EXPECT_EQ(config.Get("language").ToString(), "en");
}

} // namespace
