// The files the game needs besides its screens (button styles, the texts,
// the defaults, the power-up table, the level set, a level's background, the
// preload lists, fonts, pictures, sprites and tile maps): one that is there
// but does not read, from the archive or the localised folder, or that no
// data source has, ends the game with the box that names it. The texture
// exceptions may be missing: without them every picture is kept.
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "oru/effects/effect.h"
#include "oru/game/sprite.h"
#include "oru/core/text.h"
#include "oru/io/file.h"
#include "oru/io/pak_file.h"
#include "oru/render/tile_map.h"
#include "tests/app/app_fixture.h"
#include "tests/support/damaged_copy.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

const char* kPlainSplash = R"(<gui><handlers><handler name="on_load" code="splash loaded"/></handlers>
    <image x="0" y="0" w="800" h="600" color="204080"/></gui>)";
const char* kStyledSplash = R"(<gui>
    <button id="continue" x="280" y="400" style="data/gui/styles/btn_big.xml" text="logo.continue"/></gui>)";
const char* kBackedSplash = R"(<gui>
    <container id="back" x="0" y="0" w="800" h="600" filename="data/gui/backgrounds/reef.xml"/></gui>)";

struct DamagedKind
{
    const char* name;
    const char* file;     // as the game names it; the shipped one is damaged
    const char* command;  // run after start-up to reach the file; null: start-up does
    const char* splash;   // the first screen, when it reaches the file
};

void PrintTo(const DamagedKind& c, std::ostream* out) { *out << c.name; }

enum Place { kArchive, kLocalized, kMissing };

class DamagedFileTest : public AppTest, public ::testing::WithParamInterface<std::tuple<DamagedKind, Place>>
{
};

TEST_P(DamagedFileTest, EndsTheGameNamingTheFile)
{
    const auto& [kind, place] = GetParam();
    const std::string file = kind.file;
    folder.Put("xdg/Brinemark/config.cfg", "language = en\nlocalized_data = loc/\n");
    folder.Put("data/i18n/en.xml", "<localization/>");
    folder.Put("data/gui/splash/splash1.xml", kind.splash != nullptr ? kind.splash : kPlainSplash);
    for (const char* screen : {"data/gui/main.xml", "data/gui/load.xml", "data/gui/load_nl.xml"})
        folder.Put(screen, "<gui/>");
    // The archive holds the damaged file, or only another one.
    const std::string damaged = test_support::DamagedCopy(test_support::ReadWholeFile(SOURCE_DATA + file.substr(4)));
    const std::string packed = place == kArchive ? file : std::string("data/other.txt");
    folder.Put(packed, damaged);
    {
        io::PakFile pak;
        pak.AddItem(packed, core::ptr<io::IStream>());
        pak.Write(core::ptr<io::IStream>(new io::File("data.pak", io::File::kWrite)));
    }
    std::filesystem::remove(packed);
    std::filesystem::remove(file);
    if (place == kLocalized)
        folder.Put("loc/" + file, damaged);
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    if (kind.command != nullptr && app.IsRunning())
        RunCommand(kind.command);

    if (place == kMissing && file == "data/txexceptions") {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        EXPECT_TRUE(app.IsRunning());
        EXPECT_EQ(app.GetExitStatus(), 0);
        return;
    }
    endsForAFile = true;
    ASSERT_EQ(boxes.size(), 1u);
    const std::string told = std::string(kind.command == nullptr ? "The game cannot start: " : "The game cannot go on: ") +
                             file + " cannot be loaded (";
    EXPECT_EQ(boxes[0].find("Some files are corrupt: " + told), 0u) << boxes[0];
    const std::string end = place == kMissing ? "it is missing). Please reinstall the game." : "). Please reinstall the game.";
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - end.size()), end) << boxes[0];
    EXPECT_TRUE(log.Contains(boxes[0].substr(boxes[0].find(':') + 2)));
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(app.GetExitStatus(), 1);
    if (place == kMissing)
        return;
    // The loader's own line names the file too.
    bool named = false;
    for (const std::string& line : log.Lines())
        named = named || (line.rfind("The game cannot", 0) != 0 && line.find(file) != std::string::npos &&
                          line.rfind("LOAD: ", 0) != 0 && line.rfind("Loading style ", 0) != 0);
    EXPECT_TRUE(named);
    // The start ends at the step that read the file: no first screen.
    if (kind.command == nullptr && kind.splash == nullptr) {
        EXPECT_TRUE(Only("eval:").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Combine(::testing::Values(DamagedKind{"Style", "data/gui/styles/btn_big.xml", nullptr, kStyledSplash},
                                         DamagedKind{"Texts", "data/i18n/en.xml", nullptr, nullptr},
                                         DamagedKind{"Defaults", "data/defaults.cfg", nullptr, nullptr},
                                         DamagedKind{"Powerups", "data/powerups.xml", nullptr, nullptr},
                                         DamagedKind{"Levels", "data/levels.xml", nullptr, nullptr},
                                         DamagedKind{"Background", "data/gui/backgrounds/reef.xml", nullptr,
                                                     kBackedSplash},
                                         DamagedKind{"PreloadList", "data/preload_main", "preload_main", nullptr},
                                         DamagedKind{"TextureExceptions", "data/txexceptions", nullptr, nullptr}),
                       ::testing::Values(kArchive, kLocalized, kMissing)),
    [](const ::testing::TestParamInfo<std::tuple<DamagedKind, Place>>& info) {
        const Place place = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (place == kArchive ? "InTheArchive" : place == kLocalized ? "InTheLocalisedFolder" : "Missing");
    });

// Whole text files as editors write them are no damage: with a byte-order
// mark in front, the other line ends (CR LF or line feeds) or zero bytes at
// the end, from the archive or the localised folder, the game plays on as
// with the shipped file.
enum Form { kByteOrderMark, kOtherLineEnds, kZeroTail };

std::string InForm(const std::string& bytes, Form form)
{
    switch (form) {
    case kByteOrderMark: return "\xEF\xBB\xBF" + bytes;
    case kZeroTail: return bytes + std::string(4, '\0');
    case kOtherLineEnds: break;
    }
    // CR LF for a file of line feeds, line feeds for one of CR LF.
    if (bytes.find("\r\n") != std::string::npos)
        return core::EraseAll(bytes, "\r");
    std::string crlf;
    for (const char c : bytes)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

class UnusualFileTest : public AppTest, public ::testing::WithParamInterface<std::tuple<DamagedKind, Form, Place>>
{
};

TEST_P(UnusualFileTest, PlaysOnAsWithTheShippedFile)
{
    const auto& [kind, form, place] = GetParam();
    const std::string file = kind.file;
    // A screen's list names the shipped pictures, and the main menu's
    // switch loads the board's shared ones: a file the game needs that no
    // source has would end the game.
    if (kind.command != nullptr)
        std::filesystem::copy(SOURCE_DATA, "data",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    else
        folder.Put("data/i18n/en.xml", "<localization/>");
    folder.Put("xdg/Brinemark/config.cfg", "language = en\nlocalized_data = loc/\n");
    folder.Put("data/gui/splash/splash1.xml", kPlainSplash);
    for (const char* screen : {"data/gui/main.xml", "data/gui/load.xml", "data/gui/load_nl.xml"})
        folder.Put(screen, "<gui/>");
    const std::string shipped = test_support::ReadWholeFile(SOURCE_DATA + file.substr(4));
    ASSERT_NE(shipped.find('\n'), std::string::npos);
    const std::string packed = place == kArchive ? file : std::string("data/other.txt");
    folder.Put(packed, InForm(shipped, form));
    {
        io::PakFile pak;
        pak.AddItem(packed, core::ptr<io::IStream>());
        pak.Write(core::ptr<io::IStream>(new io::File("data.pak", io::File::kWrite)));
    }
    std::filesystem::remove(packed);
    if (place == kLocalized)
        folder.Put("loc/" + file, InForm(shipped, form));
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    if (kind.command != nullptr && app.IsRunning())
        RunCommand(kind.command);

    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_TRUE(app.IsRunning());
    EXPECT_EQ(app.GetExitStatus(), 0);
    // No name read from the file keeps a line end or the mark.
    for (const std::string& line : log.Lines())
        EXPECT_TRUE(line.find('\r') == std::string::npos && line.find("\xEF\xBB\xBF") == std::string::npos) << line;
    if (file == "data/txexceptions") {
        for (const std::string& name : core::Split(core::EraseAll(shipped, "\r"), "\n"))
            EXPECT_TRUE(core::Singleton<render::TextureManager>::Instance()->IsNeverKeep(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusualFileTest,
    ::testing::Combine(::testing::Values(DamagedKind{"Defaults", "data/defaults.cfg", nullptr, nullptr},
                                         DamagedKind{"PreloadList", "data/preload_main", "preload_main", nullptr},
                                         DamagedKind{"TextureExceptions", "data/txexceptions", nullptr, nullptr}),
                       ::testing::Values(kByteOrderMark, kOtherLineEnds, kZeroTail), ::testing::Values(kArchive, kLocalized)),
    [](const ::testing::TestParamInfo<std::tuple<DamagedKind, Form, Place>>& info) {
        const Form form = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (form == kByteOrderMark ? "WithAByteOrderMark" : form == kOtherLineEnds ? "WithTheOtherLineEnds" : "WithAZeroTail") +
               (std::get<2>(info.param) == kArchive ? "InTheArchive" : "InTheLocalisedFolder");
    });

// The channel as the application answers it while the game runs: a file the
// game can play on without (a sound) leaves it running; the first needed
// one ends it, and the player is told once.
TEST_F(AppTest, OnlyAFileTheGameNeedsEndsIt)
{
    folder.Put("data/gui/splash/splash1.xml", kPlainSplash);
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    ASSERT_TRUE(app.IsRunning());
    core::ReportDamagedFile("data/sfx/click.ogg", "not an Ogg file", core::DamagedFiles::kMayPlayOn);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(app.IsRunning());
    core::ReportDamagedFile("data/gui/styles/btn_small.xml", "Error reading end tag.");
    core::ReportDamagedFile("data/powerups.xml", "Error reading Attributes.");
    ExpectToldAndEnded(log, "The game cannot go on: data/gui/styles/btn_small.xml cannot be loaded (Error reading "
                            "end tag). Please reinstall the game.");
    EXPECT_TRUE(log.Contains("The game cannot go on: data/powerups.xml cannot be loaded (Error reading "
                             "Attributes). Please reinstall the game."));
}

// A file the shipped data names that no data source has ends the game like
// a damaged one; found in a later source (here the archive alone) it is no
// failure. A sound, or a picture with one to fall back on, may be missing.
struct LeftOut
{
    const char* name;
    const char* file;
    const char* text;  // its bytes where it is found
    std::function<void()> load;
    bool needed;
};

void PrintTo(const LeftOut& c, std::ostream* out) { *out << c.name; }

class LeftOutFileTest : public AppTest, public ::testing::WithParamInterface<std::tuple<LeftOut, bool>>
{
};

TEST_P(LeftOutFileTest, EndsTheGameOnlyWhenNoSourceHasIt)
{
    const auto& [kind, inArchive] = GetParam();
    folder.Put("data/gui/splash/splash1.xml", kPlainSplash);
    if (inArchive)
        folder.Put(kind.file, kind.text);
    PackWithStartFiles(inArchive ? std::vector<std::string>{kind.file} : std::vector<std::string>{});
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    ASSERT_TRUE(app.IsRunning());
    kind.load();
    if (inArchive || !kind.needed) {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        EXPECT_TRUE(app.IsRunning());
        return;
    }
    ExpectToldAndEnded(log, "The game cannot go on: " + std::string(kind.file) +
                                " cannot be loaded (it is missing). Please reinstall the game.");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LeftOutFileTest,
    ::testing::Combine(
        ::testing::Values(
            LeftOut{"Font", "data/fonts/title.xml", "<font/>",
                    [] { core::Singleton<render::FontManager>::Instance()->Get("title.xml"); }, true},
            LeftOut{"Picture", "data/gfx/ui/panel_win.png", "png",
                    [] { core::Singleton<render::TextureManager>::Instance()->Get("data/gfx/ui/panel_win.png"); },
                    true},
            LeftOut{"Sprite", "data/sprites/ball0.xml", "<sprite/>",
                    [] { game::Sprite sprite("data/sprites/ball0.xml"); }, true},
            LeftOut{"TileMap", "data/tilemaps/board.xml", "<tilemap/>",
                    [] { render::TileMap().LoadFromFile("data/tilemaps/board.xml"); }, true},
            LeftOut{"Effect", "data/effects/b_remove_row.xml", "<effect/>",
                    [] { effects::Effect effect("data/effects/b_remove_row.xml"); }, true},
            LeftOut{"Sound", "data/sfx/click.ogg", "ogg",
                    [] {
                        core::Singleton<audio::SampleManager>::Instance()->Get("click.ogg", core::FileNeed::kOptional);
                    },
                    false},
            LeftOut{"PictureWithAFallback", "data/gfx/backgrounds/minibacks/07_01.png", "png",
                    [] {
                        core::Singleton<render::TextureManager>::Instance()->Get(
                            "data/gfx/backgrounds/minibacks/07_01.png", core::FileNeed::kOptional);
                    },
                    false}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<LeftOut, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InTheArchive" : "Nowhere");
    });

// A screen's preload list only warms the caches: a file it names that no
// data source has is told, or not, by the code that uses it, as that code
// says at its call. Without the optional ones the game plays on quietly;
// without a needed one it ends with the box when the screen asks for it.
struct Preloaded
{
    const char* name;
    const char* entry;  // as the list names it
    const char* file;   // as the box names it
    std::function<void()> use;
    bool needed;
};

void PrintTo(const Preloaded& c, std::ostream* out) { *out << c.name; }

class PreloadedFileTest : public AppTest, public ::testing::WithParamInterface<Preloaded>
{
};

TEST_P(PreloadedFileTest, LeftOutEndsTheGameOnlyWhenItsUserNeedsIt)
{
    const Preloaded& c = GetParam();
    folder.Put("data/gui/splash/splash1.xml", kPlainSplash);
    folder.Put("data/preload_x", std::string("data/gfx/ui/panel_win.png\n") + c.entry + "\n");
    folder.Put("data/gfx/ui/panel_win.png", "png");
    folder.Put("l.xml", "<gui/>");
    folder.Put("o.xml", "<gui/>");
    PackWithStartFiles({"data/gfx/ui/panel_win.png"});
    RecordBoxes();
    test_support::LogCapture log;
    app.Init();
    ASSERT_TRUE(app.IsRunning());
    app.Preload("x", "l.xml", "o.xml");
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_FALSE(app.IsPreloading());
    // As the screen asks, once, and again when it is shown anew.
    c.use();
    c.use();
    if (!c.needed) {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        EXPECT_TRUE(app.IsRunning());
        EXPECT_FALSE(log.Contains(std::string(c.file) + " cannot be loaded"));
        return;
    }
    ExpectToldAndEnded(log, "The game cannot go on: " + std::string(c.file) +
                                " cannot be loaded (it is missing). Please reinstall the game.");
}

core::ptr<render::ITexture> Picture(const std::string& name, core::FileNeed need)
{
    return core::Singleton<render::TextureManager>::Instance()->Get(name, need);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreloadedFileTest,
    ::testing::Values(
        // The level previews on the two maps, each with the default to fall
        // back on.
        Preloaded{"PreviewBackground", "data/gfx/backgrounds/minibacks/reef.png",
                  "data/gfx/backgrounds/minibacks/reef.png",
                  [] { Picture("data/gfx/backgrounds/minibacks/reef.png", core::FileNeed::kOptional); }, false},
        Preloaded{"JigsawPicture", "data/gfx/backgrounds/walps/e1_1.jpg", "data/gfx/backgrounds/walps/e1_1.jpg",
                  [] { Picture("data/gfx/backgrounds/walps/e1_1.jpg", core::FileNeed::kOptional); }, false},
        Preloaded{"Sound", "click.ogg", "data/sfx/click.ogg",
                  [] {
                      core::Singleton<audio::SampleManager>::Instance()->Get("click.ogg", core::FileNeed::kOptional);
                  },
                  false},
        Preloaded{"Picture", "data/gfx/ui/panel_lose.png", "data/gfx/ui/panel_lose.png",
                  [] { Picture("data/gfx/ui/panel_lose.png", core::FileNeed::kNeeded); }, true},
        Preloaded{"Sprite", "data/sprites/ball0.xml", "data/sprites/ball0.xml",
                  [] { game::Sprite sprite("data/sprites/ball0.xml"); }, true}),
    [](const ::testing::TestParamInfo<Preloaded>& info) { return std::string(info.param.name); });

// The box is one sentence of printable bytes: the reason's own full stop
// goes, the sentence gets one, and a raw byte (a garbage token a script
// error quotes) shows as "?".
TEST(FailureTextTest, IsOneTidySentence)
{
    const struct {
        bool starting;
        const char* problem;
        const char* text;
    } cases[] = {
        {false, "Error reading Attributes.",
         "The game cannot go on: data/powerups.xml cannot be loaded (Error reading Attributes). "
         "Please reinstall the game."},
        {true, "data/scripts/main.rb: syntax error, unexpected '\xe9\x01', expecting end\n",
         "The game cannot start: data/powerups.xml cannot be loaded (data/scripts/main.rb: syntax error, "
         "unexpected '?" "?', expecting end). Please reinstall the game."},
        {false, "it holds no gui element",
         "The game cannot go on: data/powerups.xml cannot be loaded (it holds no gui element). "
         "Please reinstall the game."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NxApp::FailureText(c.starting, "data/powerups.xml", c.problem), c.text);
}

} // namespace
} // namespace app_test
