/*
 * Tests the Ruby global functions that the scripting engine exposes. Each test evaluates script
 * text through the shared engine and checks either the effect on the singletons behind it (users,
 * config, context, level set, score tables, functor registry, audio device, platform renderer) or
 * the captured log lines. The GlobalFunctions fixture points the Users and Config stores at a
 * scratch folder and destroys their singletons around each test, so every test starts from new
 * files. ScriptSound adds a real audio device and a sample path on top of that. ScriptVideo runs
 * on the Win32 platform fixture instead. A script that raises is detected through RunsToTheEnd.
 */
#include "oru/script/ruby/global_functions.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/core/functor.h"
#include "oru/core/functor_registry.h"
#include "oru/platform/platform.h"
#include "settings/config.h"
#include "settings/level_set.h"
#include "settings/score_table.h"
#include "settings/user.h"
#include "settings/users.h"
#include "tests/oru/script/ruby/ruby_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wav_fixture.h"
#include "tests/support/win32_platform.h"

namespace {

using ruby_test::Engine;
using ruby_test::EvalText;

// Evaluates the code; true when it ran to its end.
bool RunsToTheEnd(const std::string& code)
{
    // The flag is cleared before the code and set after it in one evaluated string, so an
    // exception raised inside the code skips the final assignment and the flag stays false.
    Engine()->Eval("$ran_to_end = false; " + code + "; $ran_to_end = true");
    // The class check passes only for the exact object true, not for any other value that ToBool
    // might count as true.
    return Engine()->Eval("$ran_to_end")->ToBool() && EvalText("$ran_to_end.class.to_s") == "TrueClass";
}

// Settings live in a scratch folder: the user file, the profiles and the
// score folders; no player is selected at the start.
class GlobalFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the shared engine, if it does not exist yet, before the stores below are reset.
        Engine();
        // Destroying these singletons drops whatever a previous test left, so the next Instance()
        // call builds a fresh store.
        core::Singleton<Users>::Destroy();
        core::Singleton<Config>::Destroy();
        core::Singleton<platform::Platform>::Destroy();
        // The file names are set while no Users or Config instance exists, so the instances made
        // later load from and save to the scratch folder.
        Users::SetFileName(folder_.Path().string() + "/users.dat");
        Config::SetFileName(folder_.Path().string() + "/config.cfg");
    }
    void TearDown() override
    {
        core::Singleton<Config>::Destroy();
        core::Singleton<Users>::Destroy();
        // Clearing the names keeps later code from writing into the scratch folder once it is
        // gone.
        Users::SetFileName("");
        Config::SetFileName("");
    }

    // Holds the folder whose path names users.dat and config.cfg for the whole test.
    test_support::ScratchFolder folder_;
};

TEST_F(GlobalFunctions, EveryScriptNameIsDefinedWithItsArgumentCount)
{
    const struct {
        const char* name;
        int arguments;
    } functions[] = {
        {"log", 1},                  {"require", 1},
        {"gui_load", 1},             {"gui_load_nc", 1},
        {"gui_clear", 0},            {"gui_push", 0},
        {"gui_pop", 0},              {"gui_push2", 0},
        {"gui_pop2", 0},             {"window_enable", 1},
        {"window_disable", 1},       {"window_show", 1},
        {"window_hide", 1},          {"window_set_handler_code", 3},
        {"call_functor", 1},         {"change_levelset", 1},
        {"user_add", 1},             {"user_exists?", 1},
        {"user_delete", 1},          {"user_select", 1},
        {"userlist_empty", 0},       {"userlist_size", 0},
        {"userlist_selected", 0},    {"seluser_set_option", 2},
        {"seluser_get_option", 1},   {"snd_set_volume", 1},
        {"snd_get_volume", 0},       {"snd_mute", 0},
        {"snd_unmute", 0},           {"sfx_set_volume", 1},
        {"sfx_get_volume", 0},       {"music_set_volume", 1},
        {"music_get_volume", 0},     {"music_play", 1},
        {"music_play_nl", 1},        {"sound_play", 1},
        {"sound_play_v", 2},         {"video_set_fullscreen", 1},
        {"context_get", 1},          {"context_set", 2},
        {"config_get", 1},           {"config_set", 2},
        {"scores_get", 2},           {"localize", 1},
        {"wallpaper_set", 2},        {"stop_mouse_effect", 0},
    };
    // Keeps the table in step with the expected count of 46 script functions.
    EXPECT_EQ(std::size(functions), 46u);
    for (const auto& f : functions) {
        // A global function is a private method of Kernel that Kernel also
        // answers itself.
        const std::string symbol = std::string(":'") + f.name + "'";
        // A global function must be a private Kernel method that Kernel also answers. Its arity is
        // its fixed argument count, and an undefined name yields 'missing', which never equals a
        // count.
        const std::string code = "Kernel.private_method_defined?(" + symbol + ") && Kernel.respond_to?(" + symbol +
                                 ") ? Kernel.instance_method(" + symbol + ").arity.to_s : 'missing'";
        EXPECT_EQ(EvalText(code), std::to_string(f.arguments)) << f.name;
    }
}

TEST_F(GlobalFunctions, LogWritesStringsOnlyAndFunctionsWithoutResultAnswerNil)
{
    test_support::LogCapture log;
    // The integer and nil calls write nothing, so only two lines are logged. The embedded zero
    // byte survives into the log.
    Engine()->Eval("log('plain line'); log(\"with\\0zero\"); log(5); log(nil)");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "plain line");
    // The length form is needed because a plain literal would stop at the zero byte.
    EXPECT_EQ(log.Lines()[1], std::string("with\0zero", 9));
    // Each call is wrapped in .inspect so a nil result prints as "nil". This includes call_functor
    // with an unknown name, which logs but still answers nil.
    const char* const nilCalls[] = {
        "log('x')",           "snd_mute",           "snd_unmute",
        "context_set('k', 'v')", "user_select(nil)", "wallpaper_set('a.png', 'stretched')",
        "stop_mouse_effect",  "call_functor('no_such_command')",
    };
    for (const char* call : nilCalls)
        EXPECT_EQ(EvalText(std::string(call) + ".inspect"), "nil") << call;
}

TEST_F(GlobalFunctions, ATextArgumentOfAnotherTypeRaisesTypeErrorBeforeAnythingHappens)
{
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"user_select(5)", "EngineRuby: no implicit conversion of Integer into String"},
        {"user_add(:name)", "EngineRuby: no implicit conversion of Symbol into String"},
        {"context_get(nil)", "EngineRuby: no implicit conversion of nil into String"},
        {"config_set('k', 1.5)", "EngineRuby: no implicit conversion of Float into String"},
        {"scores_get('t', 3)", "EngineRuby: no implicit conversion of Integer into String"},
        {"wallpaper_set(1, 'stretched')", "EngineRuby: no implicit conversion of Integer into String"},
        {"sound_play_v('a.wav', nil)", "EngineRuby: no implicit conversion to float from nil"},
        {"snd_set_volume('loud')", "EngineRuby: no implicit conversion to float from string"},
        {"user_add('a', 'b')", "EngineRuby: wrong number of arguments (given 2, expected 1)"},
        {"snd_mute(1)", "EngineRuby: wrong number of arguments (given 1, expected 0)"},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        // Each bad call raises, so the end flag is never set.
        EXPECT_FALSE(RunsToTheEnd(c.call)) << c.call;
        // Exactly one line is logged: the engine's report of the Ruby error, prefixed with
        // EngineRuby.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line}) << c.call;
    }
    // user_add(:name) raised before adding anything, so the profile list is still empty.
    EXPECT_TRUE(core::Singleton<Users>::Instance()->GetNames().empty());
}

TEST_F(GlobalFunctions, ContextValuesAreTextsAndEverySetNotifiesTheListeners)
{
    core::Context* context = core::Singleton<core::Context>::Instance();
    core::Context::Link link;
    // The link is bound before the set so it can show that each set reaches listeners.
    link.Bind("script_key");
    Engine()->Eval("context_set('script_key', 'first')");
    EXPECT_EQ(context->Get("script_key").ToString(), "first");
    EXPECT_EQ(link.GetValue().ToString(), "first");
    EXPECT_EQ(EvalText("context_get('script_key')"), "first");
    // A non-text value is stored in a form that reads back as the empty string.
    Engine()->Eval("context_set('script_key', 42)");
    EXPECT_EQ(EvalText("context_get('script_key')"), "");
    // A key that was never set reads as an empty string, not nil.
    EXPECT_EQ(EvalText("context_get('never_set_key').inspect"), "\"\"");
}

TEST_F(GlobalFunctions, ConfigurationIsReadAndWrittenThroughTheStoreAndRefusedSettingsChangeNothing)
{
    Engine()->Eval("config_set('script_setting', 'on')");
    EXPECT_EQ(EvalText("config_get('script_setting')"), "on");
    std::ifstream file(folder_.Path() / "config.cfg", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The store writes each setting as "key = value" with a CR LF line end.
    EXPECT_NE(written.find("script_setting = on\r\n"), std::string::npos);

    test_support::LogCapture log;
    // A value or a key containing a newline is refused with one log line each, and the stored
    // value keeps its previous content.
    Engine()->Eval("config_set('script_setting', \"two\\nlines\"); config_set(\"bad\\nkey\", 'x')");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(EvalText("config_get('script_setting')"), "on");
    EXPECT_EQ(EvalText("config_get(\"bad\\nkey\")"), "");

    // A selected player's option of the same name is read first and set too.
    Engine()->Eval("user_add('P'); config_set('script_setting', 'mine')");
    EXPECT_EQ(core::Singleton<Users>::Instance()->GetSelected()->Get("script_setting").ToString(), "mine");
}

TEST_F(GlobalFunctions, ProfilesAreAddedSelectedAndDeletedByExactName)
{
    Users* users = core::Singleton<Users>::Instance();
    EXPECT_EQ(EvalText("userlist_empty.inspect"), "true");
    EXPECT_EQ(EvalText("userlist_selected.inspect"), "nil");
    // The second 'Anna' is ignored, insertion order is kept, and the most recently added name
    // becomes the selected player.
    Engine()->Eval("user_add('Anna'); user_add('Bob'); user_add('Anna')");
    EXPECT_EQ(users->GetNames(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(EvalText("userlist_selected"), "Bob");
    EXPECT_EQ(Engine()->Eval("userlist_size")->ToInt(), 2);
    EXPECT_EQ(EvalText("userlist_empty.inspect"), "false");

    const struct {
        const char* name;
        bool exists;
    } lookups[] = {{"Anna", true}, {"anna", false}, {"Ann", false}, {"Anna ", false}, {"", false}};
    for (const auto& c : lookups) {
        EXPECT_EQ(Engine()->Eval(std::string("user_exists?('") + c.name + "')")->ToBool(), c.exists) << c.name;
    }

    Engine()->Eval("user_select('Anna')");
    EXPECT_EQ(EvalText("userlist_selected"), "Anna");
    // Selecting nil leaves the current selection unchanged.
    Engine()->Eval("user_select(nil)");
    EXPECT_EQ(EvalText("userlist_selected"), "Anna");
    Engine()->Eval("seluser_set_option('tokens', '12')");
    EXPECT_EQ(EvalText("seluser_get_option('tokens')"), "12");
    EXPECT_EQ(EvalText("seluser_get_option('absent').inspect"), "\"\"");
    // The option is in the profile file at once.
    core::Singleton<Users>::Destroy();
    users = core::Singleton<Users>::Instance();
    ASSERT_TRUE(users->Find("Anna"));
    EXPECT_EQ(users->Find("Anna")->Get("tokens").ToString(), "12");

    // Deleting the selected player leaves the remaining one, Bob, selected.
    Engine()->Eval("user_delete('Anna')");
    EXPECT_EQ(users->GetNames(), std::vector<std::string>{"Bob"});
    EXPECT_EQ(EvalText("userlist_selected"), "Bob");
    Engine()->Eval("user_delete('Bob')");
    EXPECT_EQ(EvalText("userlist_selected.inspect"), "nil");

    // Without a selected player: setting logs and keeps nothing.
    test_support::LogCapture log;
    // An unchanged generation after the call shows the store recorded nothing.
    const std::uint32_t generation = users->GetGeneration();
    Engine()->Eval("seluser_set_option('tokens', '3')");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"seluser_set_option: no player selected for tokens"});
    EXPECT_EQ(users->GetGeneration(), generation);
    EXPECT_EQ(EvalText("seluser_get_option('tokens').inspect"), "\"\"");
}

TEST_F(GlobalFunctions, ChangeLevelsetLoadsTheNamedFileAndKeepsTheSetWhenItCannot)
{
    test_support::ScratchFolder::Put("two.xml",
                                     "<levelset name='two'><level name='a'/><level name='b'/></levelset>");
    LevelSet* set = core::Singleton<LevelSet>::Instance();
    Engine()->Eval("change_levelset('two.xml')");
    // Levels are indexed from zero: index 1 is the second level 'b', and index 2 does not exist.
    ASSERT_TRUE(set->GetLevel(1));
    EXPECT_EQ(set->GetLevel(1)->GetName(), "b");
    EXPECT_FALSE(set->GetLevel(2));
    test_support::LogCapture log;
    Engine()->Eval("change_levelset('missing.xml')");
    EXPECT_TRUE(log.Contains("LevelSet::Load missing.xml"));
    // A failed load logs and keeps the previously loaded set.
    EXPECT_TRUE(set->GetLevel(1));
}

TEST_F(GlobalFunctions, ScoresGetGivesTenRowsAndRefusesNamesThatAreNotPlain)
{
    // The score folder must exist before Save can write into it.
    std::filesystem::create_directories("scores");
    ScoreTable table;
    const std::int32_t when = 1700000000;
    table.Insert(core::ptr<ScoreEntry>(new ScoreEntry("low", 10, when)));
    // 0xFFFFFFF0 reads back as the unsigned 4294967280, which is the highest score and so the
    // first row.
    table.Insert(core::ptr<ScoreEntry>(new ScoreEntry("high", 0xFFFFFFF0u, when)));
    table.Insert(core::ptr<ScoreEntry>(new ScoreEntry("mid", 500, when)));
    // The path is built from the same table and folder names that scores_get receives below.
    table.Save(ScoreTable::GetPath("classic", "scores"));

    std::tm local{};
    const std::time_t time = when;
    localtime_r(&time, &local);
    char date[49];
    // strftime returns the count of characters written, which is used to terminate the text. The
    // format matches the date column that scores_get produces.
    date[std::strftime(date, sizeof date, "%m/%d/%Y %H:%M", &local)] = '\0';

    Engine()->Eval("$rows = scores_get('classic', 'scores')");
    // The result always has ten rows. Rows without an entry are filled with three empty strings.
    EXPECT_EQ(Engine()->Eval("$rows.size")->ToInt(), 10);
    EXPECT_EQ(EvalText("$rows[0].join('|')"), std::string("high|4294967280|") + date);
    EXPECT_EQ(EvalText("$rows[1].join('|')"), std::string("mid|500|") + date);
    EXPECT_EQ(EvalText("$rows[2][0]"), "low");
    EXPECT_EQ(EvalText("$rows[3..9].flatten.uniq.inspect"), "[\"\"]");
    EXPECT_EQ(Engine()->Eval("$rows[9].size")->ToInt(), 3);

    // Refused names are parent or current directory references, paths with separators, absolute
    // paths, empty names and backslashes. Each gives ten empty rows plus a log line.
    const char* const refused[][2] = {
        {"../classic", "scores"}, {"classic", ".."}, {"classic", "."},  {"a/b", "scores"},
        {"classic", "/etc"},      {"", "scores"},    {"c\\\\d", "scores"},
    };
    for (const auto& names : refused) {
        test_support::LogCapture log;
        const std::string call = std::string("scores_get('") + names[0] + "', '" + names[1] + "')";
        EXPECT_EQ(EvalText(call + ".flatten.uniq.inspect"), "[\"\"]") << call;
        EXPECT_EQ(EvalText(call + ".size.to_s"), "10") << call;
        EXPECT_TRUE(log.ContainsText("ScoreTable: refused the name")) << call;
    }
    test_support::LogCapture log;
    // A 101-character name is refused as well.
    EXPECT_EQ(EvalText("scores_get('x' * 101, 'scores').flatten.uniq.inspect"), "[\"\"]");
    EXPECT_TRUE(log.ContainsText("ScoreTable: refused the name"));
    // A plain name with no saved table also gives empty rows.
    EXPECT_EQ(EvalText("scores_get('none', 'scores').flatten.uniq.inspect"), "[\"\"]");
}

// Reset at the start of the test that uses it; ScriptCountCommand increments it on each call.
int g_scriptCommandCalls = 0;

struct ScriptCountCommand : core::Functor
{
    void operator()() override { ++g_scriptCommandCalls; }
};

TEST_F(GlobalFunctions, CallFunctorRunsRegisteredCommandsAndLogsUnknownOnes)
{
    g_scriptCommandCalls = 0;
    core::Singleton<core::FunctorRegistry>::Instance()->Register("script_count",
                                                                 core::ptr<core::Functor>(new ScriptCountCommand));
    Engine()->Eval("call_functor('script_count')");
    EXPECT_EQ(g_scriptCommandCalls, 1);
    {
        test_support::LogCapture log;
        Engine()->Eval("call_functor('no_such_command')");
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: no functor 'no_such_command'"});
    }
    test_support::LogCapture log;
    // In a semicolon-separated chain, an unknown name is warned about and skipped while the known
    // one still runs, which brings the count to 2.
    Engine()->Eval("call_functor('no_such_command;script_count')");
    EXPECT_EQ(g_scriptCommandCalls, 2);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Warning: invalid functor in FunctorChain()"});
}

TEST_F(GlobalFunctions, LocalizeFallsBackToTheKeyAndStopMouseEffectIsLogged)
{
    // Without a translation, the key itself is returned.
    EXPECT_EQ(EvalText("localize('menu_title')"), "menu_title");
    test_support::LogCapture log;
    Engine()->Eval("stop_mouse_effect");
    EXPECT_TRUE(log.Contains("STOPPING MOUSE EFFECT"));
}

// Sound through the real device on the dummy audio driver.
class ScriptSound : public GlobalFunctions
{
protected:
    void SetUp() override
    {
        GlobalFunctions::SetUp();
        core::Singleton<audio::Device>::Destroy();
        core::Singleton<audio::SampleManager>::Destroy();
        // Replaces any earlier device with one backed by the BASS implementation.
        core::Singleton<audio::Device>::Instance()->SetImplementation(new audio::DeviceBASS);
        // Sample names passed to sound_play are looked up under this folder prefix.
        core::Singleton<audio::SampleManager>::Instance()->SetPath("data/sfx/");
        const std::vector<uint8_t> wav = test_support::MakeToneWav(30);
        // Writes the generated tone where the sample manager will look for click.wav.
        test_support::ScratchFolder::Put("data/sfx/click.wav", std::string(wav.begin(), wav.end()));
    }
    void TearDown() override
    {
        core::Singleton<audio::SampleManager>::Destroy();
        core::Singleton<audio::Device>::Destroy();
        GlobalFunctions::TearDown();
    }
};

TEST_F(ScriptSound, VolumesReadBackAsTheDevicesFloats)
{
    const char* const cases[][3] = {
        {"snd_set_volume(0.7)", "snd_get_volume", "0.699999988079071"},
        {"snd_set_volume(1)", "snd_get_volume", "1.0"},
        {"sfx_set_volume(0.5)", "sfx_get_volume", "0.5"},
        {"sfx_set_volume(-1)", "sfx_get_volume", "0.0"},
        {"music_set_volume(0.25)", "music_get_volume", "0.25"},
    };
    for (const auto& c : cases) {
        Engine()->Eval(c[0]);
        EXPECT_EQ(EvalText(std::string(c[1]) + ".to_s"), c[2]) << c[0];
    }
}

TEST_F(ScriptSound, SamplesAndMusicPlayByName)
{
    test_support::LogCapture log;
    EXPECT_TRUE(RunsToTheEnd("sound_play('click.wav'); sound_play_v('click.wav', 0.5); snd_mute; snd_unmute"));
    // The sample is loaded only once and is reused by the second play.
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Loading sample click.wav"), 1);
    EXPECT_TRUE(log.Contains("LOAD: data/sfx/click.wav"));
    log.Clear();
    EXPECT_TRUE(RunsToTheEnd("music_play('missing.ogg'); music_play('missing.ogg'); music_play_nl('other.ogg')"));
    // Playing the same missing music name twice loads it once. The other file played through
    // music_play_nl is loaded separately.
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "LOAD: missing.ogg"), 1);
    EXPECT_TRUE(log.Contains("LOAD: other.ogg"));
}

// Full screen through the Win32 platform and a renderer that records it.
class ScriptVideo : public test_support::Win32PlatformTest
{
};

TEST_F(ScriptVideo, FalseAndZeroAreWindowedEverythingElseIsFullScreen)
{
    Engine();
    Init(false);
    const struct {
        const char* flag;
        bool fullscreen;
    } cases[] = {{"nil", true}, {"false", false}, {"1", true}, {"0", false}, {"'no'", true}, {"false", false}};
    for (const auto& c : cases) {
        // Cleared each round so that each call is seen alone.
        renderer.fullscreenCalls.clear();
        Engine()->Eval(std::string("video_set_fullscreen(") + c.flag + ")");
        EXPECT_EQ(renderer.fullscreenCalls, std::vector<bool>{c.fullscreen}) << c.flag;
    }
}

} // namespace
