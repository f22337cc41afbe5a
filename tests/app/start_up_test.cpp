// Start-up: the services in their order, the settings read (from the
// working directory, the archive and the per-user file) and published, the
// texture exceptions, the translations, the commands and the splash screen.
#include <algorithm>
#include <filesystem>
#include <tuple>

#include "oru/core/context.h"
#include "oru/gui/root_window.h"
#include "oru/io/file.h"
#include "oru/io/pak_file.h"
#include "oru/io/stream_io.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/localization.h"
#include "tests/app/app_fixture.h"
#include "tests/support/damaged_copy.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

using StartUpTest = AppTest;

// Whether the wanted lines appear in the log in this order (others between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

std::string Caption(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

const char* kSplash = R"(<gui><handlers><handler name="on_load" code="splash loaded"/></handlers>
    <image x="0" y="0" w="800" h="600" color="204080"/></gui>)";

TEST(FramePeriodTest, ThousandDividedByTheLimitTruncated)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{100, 10}, {15, 66}, {7, 142}, {30, 33},
                                                   {1000, 1}, {1001, 0}, {0, 0}, {1, 1000}};
    for (auto [limit, period] : cases)
        EXPECT_EQ(NxApp::FramePeriod(limit), period) << limit;
}

TEST_F(StartUpTest, WithoutConfigurationEverythingTakesItsDefault)
{
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    test_support::LogCapture log;
    app.Init();

    EXPECT_TRUE(InOrder(log.Lines(), {"LOAD: data/defaults.cfg", "LOAD: data.pak", "LOAD: data/defaults.cfg",
                                      "LevelSet::Load data/levels.xml", "Loading texture data/gfx/mouse/cursor1.png",
                                      "LOAD: data/txexceptions", "LOAD: data/powerups.xml",
                                      "LOAD: data/gui/splash/splash1.xml"}));
    EXPECT_EQ(app.GetActiveLimit(), 100u);
    EXPECT_EQ(app.GetInactiveLimit(), 15u);
    EXPECT_EQ(app.GetFramePeriod(), 10u);
    EXPECT_EQ(Caption(platform->GetWindowHandle()), "Saltglass");
    EXPECT_EQ(core::Singleton<render::Render>::Instance()->GetLod(), 10);
    core::Context* context = core::Singleton<core::Context>::Instance();
    EXPECT_EQ(context->Get("fs").GetType(), Value::STRING);
    EXPECT_EQ(context->Get("fs").ToString(), "0");
    EXPECT_EQ(context->Get("sfx_volume").GetType(), Value::UNSET);
    EXPECT_EQ(context->Get("music_volume").GetType(), Value::UNSET);
    EXPECT_EQ(context->Get("version").ToString(), "v 1.0.16");
    EXPECT_FALSE(log.ContainsText("data/i18n/"));
    EXPECT_LT(compat_win32_TestCursorCount(), 0);

    // Every command is there; the splash screen is loaded and ran its load
    // handler.
    for (const char* name : {"play", "preload", "preload_main", "preload_map", "preload_custom", "preload_game",
                             "preload_jigsaw", "preload_gallery", "preload_garden", "preload_garden2",
                             "preload_garden3", "preload_shop", "exit", "other_games", "run_website_url",
                             "run_play_url"})
        EXPECT_TRUE(core::Singleton<core::FunctorRegistry>::Instance()->Parse(name)) << name;
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              std::vector<std::string>{"data/gui/splash/splash1.xml"});
    EXPECT_EQ(Only("eval:"), std::vector<std::string>{"eval:splash loaded"});
    // The per-user files live in the per-user folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "xdg" / "Brinemark"));
}

TEST_F(StartUpTest, SettingsComeFromTheArchiveTheUserFileAndTheLocalisedFolder)
{
    // The defaults come from the archive alone: the loose file is gone once
    // the archive is made.
    folder.Put("data/defaults.cfg",
               "fps_limit_active = 0\nfps_limit_inactive = 7\ngame_name = Reef\nlod = 3\nsfx_volume = 40\n"
               "language = en\n");
    {
        io::PakFile pak;
        pak.AddItem("data/defaults.cfg", core::ptr<io::IStream>());
        pak.Write(core::ptr<io::IStream>(new io::File("data.pak", io::File::kWrite)));
    }
    std::filesystem::remove("data/defaults.cfg");
    // The user file is read before the sources are set up: it can name the
    // localised folder.
    folder.Put("xdg/Brinemark/config.cfg", "game_name = Deep Reef\r\nlocalized_data = loc/\r\n");
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    folder.Put("loc/data/gui/splash/splash1.xml",
               R"(<gui><handlers><handler name="on_load" code="localised splash"/></handlers></gui>)");
    folder.Put("data/i18n/en.xml", "<localization><messages><message key=\"hi\" text=\"Hello\"/></messages>"
                                   "</localization>");
    folder.Put("data/txexceptions", "big.png\nhuge.jpg\r\nlast.png");
    test_support::LogCapture log;
    app.Init();

    EXPECT_TRUE(log.Contains("USING localized data loc/"));
    EXPECT_EQ(app.GetFramePeriod(), 0u);
    EXPECT_EQ(app.GetInactiveLimit(), 7u);
    EXPECT_EQ(NxApp::FramePeriod(app.GetInactiveLimit()), 142u);
    EXPECT_EQ(Caption(platform->GetWindowHandle()), "Deep Reef");
    EXPECT_EQ(core::Singleton<render::Render>::Instance()->GetLod(), 3);
    EXPECT_EQ(core::Singleton<core::Context>::Instance()->Get("sfx_volume").ToString(), "40");
    EXPECT_TRUE(log.Contains("LOAD: data/i18n/en.xml"));
    // Either line end separates the exceptions.
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    for (const char* name : {"big.png", "huge.jpg", "last.png"})
        EXPECT_TRUE(textures->IsNeverKeep(name)) << name;
    EXPECT_FALSE(textures->IsNeverKeep("huge.jpg\r"));
    // The localised folder wins over the working directory.
    EXPECT_EQ(Only("eval:"), std::vector<std::string>{"eval:localised splash"});
}

// The localised folder may be named with or without the trailing "/".
TEST_F(StartUpTest, TheLocalisedFolderIsUsedWithoutItsTrailingSlash)
{
    folder.Put("xdg/Brinemark/config.cfg", "localized_data = loc\n");
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    folder.Put("loc/data/gui/splash/splash1.xml",
               R"(<gui><handlers><handler name="on_load" code="localised splash"/></handlers></gui>)");
    test_support::LogCapture log;
    app.Init();

    EXPECT_TRUE(log.Contains("USING localized data loc"));
    EXPECT_EQ(Only("eval:"), std::vector<std::string>{"eval:localised splash"});
}

// A font's picture is named by the font's data name, so it is looked for as
// every file is (the localised folder, the working directory, the archive),
// wherever its description came from and however the folder is written.
enum class Where { kLocalised, kWorking, kArchive };

struct FontPlace
{
    const char* name;
    Where xml;
    Where picture;
};

struct LocalisedRoot
{
    const char* name;
    bool absolute;
    bool slash;
};

void PrintTo(const FontPlace& place, std::ostream* out) { *out << place.name; }
void PrintTo(const LocalisedRoot& root, std::ostream* out) { *out << root.name; }

// Each picture it decodes goes to the journal as "picture BYTES".
class PictureRender : public JournalRender
{
public:
    explicit PictureRender(Journal* journal) : JournalRender(journal), journal_(journal) {}
    render::ITexture* LoadTexture(const core::ptr<io::IStream>& stream) override
    {
        journal_->push_back("picture " + (stream ? io::ReadAll(stream).value_or("") : std::string("none")));
        return nullptr;
    }

private:
    Journal* journal_;
};

class LocalisedFontTest : public AppTest, public ::testing::WithParamInterface<std::tuple<LocalisedRoot, FontPlace>>
{
};

TEST_P(LocalisedFontTest, ThePictureIsLookedForByItsDataName)
{
    const auto& [root, place] = GetParam();
    const std::string font = R"(<font filename="ui.png"><char id="65" width="4" height="6" xadvance="5"/></font>)";
    const char* const prefixes[] = {"loc/", "", ""};
    const char* const pictures[] = {"localised ui", "working ui", "archive ui"};
    // Every source from the one that holds each file on also holds a copy
    // of it, so the test sees which one wins.
    std::vector<std::string> packed;
    for (Where where : {Where::kArchive, Where::kWorking, Where::kLocalised}) {
        const std::string prefix = prefixes[size_t(where)];
        if (place.xml <= where)
            folder.Put(prefix + "data/fonts/ui.xml", font);
        if (place.picture <= where)
            folder.Put(prefix + "data/fonts/ui.png", pictures[size_t(where)]);
        if (where == Where::kArchive) {
            const std::string splash = "data/gui/splash/splash1.xml";
            folder.Put(splash, R"(<gui><textbox x="0" y="0" w="200" h="40" font="ui.xml" text="A"/></gui>)");
            packed = {splash};
            for (const char* name : {"data/fonts/ui.xml", "data/fonts/ui.png"})
                if (std::filesystem::exists(name))
                    packed.push_back(name);
            PackWithStartFiles(packed);
        }
    }
    const std::string folderName = (root.absolute ? (folder.Path() / "loc").string() : "loc") + (root.slash ? "/" : "");
    folder.Put("xdg/Brinemark/config.cfg", "localized_data = " + folderName + "\n");
    PictureRender decoder{&journal};
    core::Singleton<render::Render>::Instance()->SetImplementation(&decoder);
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();

    EXPECT_TRUE(app.IsRunning());
    EXPECT_TRUE(log.Contains("Loading font bitmap from: data/fonts/ui.png"));
    const std::vector<std::string> decoded = Only("picture ");
    EXPECT_NE(std::find(decoded.begin(), decoded.end(), "picture " + std::string(pictures[size_t(place.picture)])),
              decoded.end())
        << ::testing::PrintToString(decoded);
    // The test's own renderer goes before the fixture takes the platform down.
    core::Singleton<render::Render>::Instance()->SetImplementation(&renderer);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, LocalisedFontTest,
    ::testing::Combine(::testing::Values(LocalisedRoot{"Absolute", true, true},
                                         LocalisedRoot{"AbsoluteWithoutSlash", true, false},
                                         LocalisedRoot{"Relative", false, true},
                                         LocalisedRoot{"RelativeWithoutSlash", false, false}),
                       ::testing::Values(FontPlace{"BothThere", Where::kLocalised, Where::kLocalised},
                                         FontPlace{"XmlThereThePictureInTheWorkingFolder", Where::kLocalised,
                                                   Where::kWorking},
                                         FontPlace{"XmlThereThePictureInTheArchive", Where::kLocalised,
                                                   Where::kArchive},
                                         FontPlace{"PictureThereTheXmlInTheWorkingFolder", Where::kWorking,
                                                   Where::kLocalised},
                                         FontPlace{"PictureThereTheXmlInTheArchive", Where::kArchive,
                                                   Where::kLocalised})),
    [](const ::testing::TestParamInfo<std::tuple<LocalisedRoot, FontPlace>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(StartUpTest, ALanguageThatIsNoPlainNameLoadsNoTable)
{
    folder.Put("data/defaults.cfg", "language = ../../secret\n");
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    test_support::LogCapture log;
    app.Init();
    EXPECT_FALSE(log.ContainsText("LOAD: data/i18n/"));
    EXPECT_TRUE(log.ContainsText("../../secret"));
}

// The files the game can do without (the player's own settings and
// profiles, the texture exceptions) may be in no data source: their services
// stay empty and the start runs to the end. A needed one ends the start (the
// first screen's cases below).
TEST_F(StartUpTest, MissingOptionalFilesLeaveTheirServicesEmptyAndStartUpRunsToTheEnd)
{
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    PackWithStartFiles({"data/gui/splash/splash1.xml"});
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_TRUE(app.IsRunning());
    EXPECT_TRUE(log.Contains("LOAD: data/txexceptions"));
    EXPECT_FALSE(core::Singleton<render::TextureManager>::Instance()->IsNeverKeep("data/gfx/mouse/cursor1.png"));
    EXPECT_TRUE(core::Singleton<Users>::Instance()->GetNames().empty());
    EXPECT_EQ(app.GetFramePeriod(), 10u);
    EXPECT_TRUE(core::Singleton<core::FunctorRegistry>::Instance()->Parse("run_play_url"));
    EXPECT_EQ(Only("eval:"), std::vector<std::string>{"eval:splash loaded"});
}

// Without its first screen the game would show a black window for ever: the
// player is told which file failed and why, and the program ends with a failure.
struct BrokenStart
{
    const char* name;
    const char* archive;   // the bytes of data.pak; null: none
    const char* splash;    // packed into the archive when that is null
    const char* file;      // the one the player is told of
    const char* reason;
};

constexpr const char* kSplashFile = "data/gui/splash/splash1.xml";

void PrintTo(const BrokenStart& start, std::ostream* out) { *out << start.name; }

class BrokenStartTest : public AppTest, public ::testing::WithParamInterface<BrokenStart>
{
};

TEST_P(BrokenStartTest, TheFirstScreenThatCannotBeLoadedIsToldAndEndsTheProgram)
{
    const BrokenStart& c = GetParam();
    if (c.archive != nullptr) {
        folder.Put("data.pak", c.archive);
    } else if (c.splash != nullptr) {
        // An empty text packs another screen in its place.
        const std::string item = c.splash[0] != '\0' ? "data/gui/splash/splash1.xml" : "data/gui/other.xml";
        folder.Put(item, c.splash[0] != '\0' ? c.splash : "<gui/>");
        PackWithStartFiles({item});
    }
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();

    if (c.reason == nullptr) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(app.IsRunning());
        EXPECT_EQ(app.GetExitStatus(), 0);
        EXPECT_EQ(Only("eval:"), std::vector<std::string>{"eval:splash loaded"});
        return;
    }
    ExpectToldAndEnded(log, "The game cannot start: " + std::string(c.file) + " cannot be loaded (" +
                                std::string(c.reason) + "). Please reinstall the game.");
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, BrokenStartTest,
    ::testing::Values(
        BrokenStart{"NoArchive", nullptr, nullptr, kSplashFile, "data.pak is missing"},
        BrokenStart{"DamagedArchive", "ab", nullptr, "data.pak", "the file is too short for a table"},
        BrokenStart{"ScreenMissingFromTheArchive", nullptr, "", kSplashFile, "it is missing"},
        BrokenStart{"ScreenThatDoesNotParse", nullptr, "<gui><image></gui>", kSplashFile, "Error reading end tag"},
        BrokenStart{"ScreenWithoutItsGuiElement", nullptr, "<screen/>", kSplashFile, "it holds no gui element"},
        BrokenStart{"WholeArchive", nullptr, kSplash, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<BrokenStart>& info) { return std::string(info.param.name); });

// An archive cut short (a download or a copy that stopped) keeps the items
// before the cut, but the game would play on without the rest: wherever the
// cut falls, from inside the table to one byte short, the start stops at the
// archive, before the first screen, and the player is told.
enum class Cut { kInTheTable, kAtTheTableEnd, kJustPastTheTable, kMidway, kOneByteShort };

std::string CutName(const ::testing::TestParamInfo<Cut>& info)
{
    const char* const names[] = {"InTheTable", "AtTheTableEnd", "JustPastTheTable", "Midway", "OneByteShort"};
    return names[size_t(info.param)];
}

class CutArchiveTest : public AppTest, public ::testing::WithParamInterface<Cut>
{
};

TEST_P(CutArchiveTest, EndsTheStartNamingTheArchive)
{
    folder.Put("data/gui/splash/splash1.xml", kSplash);
    folder.Put("data/zz_last.xml", "<gui/>");
    PackWithStartFiles({"data/gui/splash/splash1.xml", "data/zz_last.xml"});
    const std::string whole = test_support::ReadWholeFile("data.pak");
    size_t tableEnd = 0;
    {
        io::PakFile pak;
        ASSERT_EQ(pak.Open(core::ptr<io::IStream>(new io::File("data.pak", io::File::kRead)), false), "");
        tableEnd = pak.GetItems().front().data_start;
    }
    const size_t cuts[] = {tableEnd / 2, tableEnd, tableEnd + 1, (tableEnd + whole.size()) / 2, whole.size() - 1};
    folder.Put("data.pak", whole.substr(0, cuts[size_t(GetParam())]));
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();

    endsForAFile = true;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Some files are corrupt: The game cannot start: data.pak cannot be loaded ("), 0u)
        << boxes[0];
    // The reader's own line, with what it keeps.
    EXPECT_TRUE(log.ContainsText("Damaged pak table in data.pak: "));
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(app.GetExitStatus(), 1);
    EXPECT_TRUE(Only("eval:").empty());
}

INSTANTIATE_TEST_SUITE_P(StartUp, CutArchiveTest,
                         ::testing::Values(Cut::kInTheTable, Cut::kAtTheTableEnd, Cut::kJustPastTheTable, Cut::kMidway,
                                           Cut::kOneByteShort),
                         CutName);

} // namespace
} // namespace app_test
