// The shipped fonts, pictures, atlas, sprite, animations, effect, tile map and
// sounds, each damaged the way a bad copy or download leaves a file (cut at
// 40 % of its length and ended in 40 bytes of garbage) in the working folder,
// with the rest of the data from the repository behind it: the loader that
// reads it names it in the log and tells the damaged-file channel; whole,
// nothing is told.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/damaged_files.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/game/sprite.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "oru/render/affine_animation.h"
#include "oru/render/atlas.h"
#include "oru/render/font_manager.h"
#include "oru/render/frame_animation.h"
#include "oru/render/i_texture.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile_map.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/damaged_copy.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Need = core::DamagedFiles::Need;

// Reads the whole file as raw bytes, with no newline translation; a file that cannot be opened
// gives an empty string, which the size check in the test then rejects.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One call the fixture's handler received. The fault kind is dropped; only the file, the problem
// text and the need are kept for the checks.
struct Report {
    std::string file;
    std::string problem;
    Need need;
};

// One shipped file under test. The file is damaged, the load is run the way the game runs it, and
// each name in the list beside it is copied whole into the working folder first. For example, the
// font png case needs ui.xml whole so that the damage shows in the picture alone.
struct Case {
    const char* kind;
    const char* file;  // the shipped file that is damaged
    Need need;
    std::function<void()> load;  // as the game loads it
    std::vector<std::string> beside = {};  // whole files it is read with
};

// Goes through the texture manager singleton, so it returns a cached result unless Sources has
// just destroyed that cache.
core::ptr<render::ITexture> Texture(const std::string& name)
{
    return core::Singleton<render::TextureManager>::Instance()->Get(name);
}

core::ptr<io::IStream> Open(const std::string& name)
{
    return core::Singleton<io::Loader>::Instance()->Open(name);
}

const std::vector<Case>& Cases()
{
    // Built once, on the first call. The frame and affine animations read the same pop.xml in two
    // ways. Only the sound and the music expect kMayPlayOn; every other case expects kNeeded.
    static const std::vector<Case> cases = {
        {"font xml", "data/fonts/ui.xml", Need::kNeeded,
         [] { core::Singleton<render::FontManager>::Instance()->Get("ui.xml"); }},
        {"font png", "data/fonts/ui.png", Need::kNeeded,
         [] { core::Singleton<render::FontManager>::Instance()->Get("ui.xml"); }, {"data/fonts/ui.xml"}},
        {"picture png", "data/gfx/ui/icons.png", Need::kNeeded, [] { Texture("data/gfx/ui/icons.png"); }},
        {"picture jpg", "data/gfx/backgrounds/main.jpg", Need::kNeeded,
         [] { Texture("data/gfx/backgrounds/main.jpg"); }},
        {"atlas", "data/gfx/ui/icons.atlas.xml", Need::kNeeded,
         [] { render::Atlas atlas("data/gfx/ui/icons.atlas.xml"); }},
        {"sprite", "data/sprites/ball0.xml", Need::kNeeded, [] { game::Sprite sprite("data/sprites/ball0.xml"); }},
        {"frame animation", "data/anim/pop.xml", Need::kNeeded,
         [] { render::FrameAnimation animation("data/anim/pop.xml"); }},
        {"affine animation", "data/anim/pop.xml", Need::kNeeded,
         [] { render::AffineAnimation animation(Open("data/anim/pop.xml")); }},
        {"effect", "data/effects/ball_drop.xml", Need::kNeeded,
         [] { effects::Effect effect("data/effects/ball_drop.xml"); }},
        {"tile map", "data/tilemaps/board.xml", Need::kNeeded,
         [] { render::TileMap map("data/tilemaps/board.xml"); }},
        {"sound", "data/sfx/click.ogg", Need::kMayPlayOn,
         [] { core::Singleton<audio::SampleManager>::Instance()->Get("click.ogg", core::FileNeed::kOptional); }},
        {"music", "data/music/menu.ogg", Need::kMayPlayOn,
         [] { core::Singleton<audio::Device>::Instance()->PlayMusicByName("data/music/menu.ogg", true); }},
    };
    return cases;
}

class DamagedFilesTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        effects::RegisterEffects();
        // The handler captures this, so each report lands in this fixture's own vector.
        core::Singleton<core::DamagedFiles>::Instance()->SetHandler(
            [this](const std::string& file, core::DamagedFiles::Fault, const std::string& problem, Need need) {
                reports.push_back({file, problem, need});
            });
    }

    void TearDown() override
    {
        // The handler is cleared first because it captures this. Otherwise a report raised by a
        // later load would write into this fixture's destroyed vector.
        core::Singleton<core::DamagedFiles>::Instance()->SetHandler(nullptr);
        ForgetCaches();
        core::Singleton<audio::Device>::Destroy();
        RenderTest::TearDown();
    }

    // The working folder first, then the shipped data; every cache empty and
    // a new sound device (which remembers its music by name), so each case
    // reads its files again.
    void Sources()
    {
        ForgetCaches();
        core::Singleton<audio::Device>::Destroy();
        // The fresh device gets the BASS implementation before any case plays music through it.
        core::Singleton<audio::Device>::Instance()->SetImplementation(new audio::DeviceBASS);
        io::Loader* loader = core::Singleton<io::Loader>::Instance();
        loader->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(ORU_SOURCE_DIR "/")));
        // The font and sample names in the cases are bare, as in ui.xml and click.ogg. These paths
        // turn them into data/fonts/ui.xml and data/sfx/click.ogg, which are the names a report
        // must carry.
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
        core::Singleton<audio::SampleManager>::Instance()->SetPath("data/sfx/");
    }

    static void ForgetCaches()
    {
        // The loader is destroyed last, after every cache that reads through it.
        core::Singleton<audio::SampleManager>::Destroy();
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<io::Loader>::Destroy();
    }

    // The test puts files relative to the working folder under data/, and remove_all("data")
    // clears them again between cases.
    test_support::ScratchFolder folder;
    std::vector<Report> reports;
};

TEST_F(DamagedFilesTest, ADamagedShippedFileIsNamedInTheLogAndReportedWholeOnesAreNot)
{
    // Each case is loaded twice: once whole, where nothing must be reported, and once damaged,
    // where exactly one report and one log line are required.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind);
        const std::string whole = ReadFile(fs::path(ORU_SOURCE_DIR) / c.file);
        // Requires more than 100 bytes so that the cut keeps a real head of the file. A 1000-byte
        // file, for example, keeps 400 bytes before the garbage.
        ASSERT_GT(whole.size(), 100u) << c.file;
        for (const std::string& name : c.beside)
            test_support::ScratchFolder::Put(name, ReadFile(fs::path(ORU_SOURCE_DIR) / name));

        test_support::ScratchFolder::Put(c.file, whole);
        Sources();
        reports.clear();
        c.load();
        // The streamed message runs only when the check fails, so front() is reached only when the
        // vector is not empty.
        EXPECT_TRUE(reports.empty()) << reports.front().file << ": " << reports.front().problem;

        // The damaged copy overwrites the whole one at the same path, so the second load reads the
        // same name.
        test_support::ScratchFolder::Put(c.file, test_support::DamagedCopy(whole));
        Sources();
        reports.clear();
        // The capture starts after Sources, so it holds only the lines written by the damaged
        // load.
        test_support::LogCapture log;
        c.load();
        // Exactly one report is required; a loader that reports the same file twice fails here.
        EXPECT_EQ(reports.size(), 1u);
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].file, c.file);
            EXPECT_FALSE(reports[0].problem.empty());
            EXPECT_EQ(reports[0].need, c.need);
        }
        // The log line must start with "Error loading " and contain the file between a space and "
        // : ". For example, "Error loading data/fonts/ui.png : bad" contains " data/fonts/ui.png :
        // ".
        const std::string named = std::string(" ") + c.file + " : ";
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const std::string& line) {
            return line.rfind("Error loading ", 0) == 0 && line.find(named) != std::string::npos;
        })) << "no log line names " << c.file;
        fs::remove_all("data");
    }
}

// A file no data source has is told as missing, for the game to decide;
// a sound, or a picture asked for with one to fall back on, is not told.
TEST_F(DamagedFilesTest, AMissingFileIsToldUnlessTheGameCanDoWithoutIt)
{
    Sources();
    Texture("data/gfx/backgrounds/absent.jpg");
    core::Singleton<render::FontManager>::Instance()->Get("absent.xml");
    game::Sprite sprite("data/sprites/absent.xml");
    // The same kind of missing picture, asked for as optional, must not be told.
    core::Singleton<render::TextureManager>::Instance()->Get("data/gfx/backgrounds/fallback.jpg",
                                                             core::FileNeed::kOptional);
    core::Singleton<audio::SampleManager>::Instance()->Get("absent.ogg", core::FileNeed::kOptional);
    core::Singleton<audio::Device>::Instance()->PlayMusicByName("data/music/absent.ogg", true);
    std::vector<std::string> told;
    for (const Report& report : reports) {
        // Each report must carry kMissingFile and kNeeded. The optional picture, the sample and
        // the music must not appear at all.
        EXPECT_EQ(report.problem, core::kMissingFile);
        EXPECT_EQ(report.need, core::DamagedFiles::kNeeded);
        told.push_back(report.file);
    }
    // The order must match the order of the calls above, one report each.
    EXPECT_EQ(told, (std::vector<std::string>{"data/gfx/backgrounds/absent.jpg", "data/fonts/absent.xml",
                                              "data/sprites/absent.xml"}));
}

}  // namespace
