// The shipped pictures, fonts, sprites, effects, tile map and atlas, each
// loaded through the game's own loader from the repository's data folder:
// every file loads, every name a file gives resolves, and nothing logs an
// error.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "mz/board/board.h"
#include "mz/board/board_resources.h"
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/factory.h"
#include "oru/effects/image_effect.h"
#include "oru/game/sprite.h"
#include "oru/io/loader.h"
#include "oru/io/memory_stream.h"
#include "oru/render/atlas.h"
#include "oru/render/font_bmf.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_texture.h"
#include "oru/render/image.h"
#include "oru/render/texture_manager.h"
#include "oru/render/tile_map.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// The font table of the translation file, so that effects can name their
// fonts by key as the screens do.
const char* const kFontTable = "<localization><fonts>"
                               "<font key=\"title\" name=\"title.xml\"/><font key=\"ui\" name=\"ui.xml\"/>"
                               "<font key=\"small\" name=\"small.xml\"/><font key=\"number\" name=\"number.xml\"/>"
                               "<font key=\"pop\" name=\"pop.xml\"/></fonts></localization>";

// Answers only the name test/fonts.xml, with the font table held in memory, and returns an empty
// pointer for any other name.
class FontTableSource : public io::Loader::Source {
public:
    core::ptr<io::IStream> Open(const std::string& name) override
    {
        if (name != "test/fonts.xml")
            return {};
        auto* stream = new io::MemoryStream(kFontTable);
        // The stream carries the name it was asked for, so anything that reads it sees
        // test/fonts.xml.
        stream->SetName(name);
        return core::ptr<io::IStream>(stream);
    }
};

// Fixes the real-time source at now, then destroys the clock and makes it again, so the new
// instance is created while the fixed source is in place.
void SetTime(uint32_t now)
{
    core::SetRealTimeSource([now] { return now; });
    core::Singleton<core::Clock>::Destroy();
    core::Singleton<core::Clock>::Instance();
}

// The files under a data folder with the given ending, sorted.
std::vector<std::string> Files(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> names;
    // The walk starts from the working folder, which SetUp sets to the source directory.
    // generic_string gives forward slashes, so the comparisons against data/... names also hold on
    // Windows.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().generic_string();
        // The length check keeps the subtraction below from going negative and rejects a name that
        // is only the ending.
        if (entry.is_regular_file() && name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every value of the attribute anywhere in the document.
void CollectAttribute(const TiXmlElement* element, const char* attribute, std::set<std::string>& into)
{
    // Walks the given element and its later siblings, recursing into each one's children, so every
    // element of that subtree is visited.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        if (const char* value = element->Attribute(attribute))
            into.insert(value);
        CollectAttribute(element->FirstChildElement(), attribute, into);
    }
}

std::set<std::string> Attributes(const std::string& file, const char* attribute)
{
    std::set<std::string> values;
    const core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(file);
    // EXPECT rather than ASSERT, because the function returns a value; a missing document gives an
    // empty set.
    EXPECT_TRUE(document && !document->Error()) << file;
    if (document)
        CollectAttribute(document->FirstChildElement(), attribute, values);
    return values;
}

bool LoggedError(const test_support::LogCapture& log)
{
    // Any line containing one of these three texts counts as an error.
    return std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.find("Error") != std::string::npos || line.find("not texture file") != std::string::npos ||
               line.find("refused") != std::string::npos;
    });
}

class DataFilesTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        // The old folder is kept so TearDown can go back to it. Every relative data/... name in
        // these tests depends on this change of folder.
        previous = fs::current_path();
        fs::current_path(ORU_SOURCE_DIR);
        // A test before this one in the process may have loaded through the
        // caches without a device, which they remember as failures.
        ForgetCaches();
        RenderTest::SetUp();
        SetTime(1000);
        effects::RegisterEffects();
        // The in-memory source must be added before Localization loads test/fonts.xml through the
        // loader.
        core::Singleton<io::Loader>::Instance()->AddSource(core::ptr<io::Loader::Source>(new FontTableSource()));
        core::Singleton<gui::Localization>::Instance()->Load("test/fonts.xml");
        core::Singleton<render::FontManager>::Instance()->SetPath("data/fonts/");
    }

    void TearDown() override
    {
        ForgetCaches();
        core::SetRealTimeSource({});
        core::Singleton<core::Clock>::Destroy();
        RenderTest::TearDown();
        // The folder is restored last, after every singleton that could still read files is gone.
        fs::current_path(previous);
    }

    static void ForgetCaches()
    {
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<io::Loader>::Destroy();
    }

    static core::ptr<render::ITexture> Texture(const std::string& name)
    {
        return core::Singleton<render::TextureManager>::Instance()->Get(name);
    }

    fs::path previous;
};

TEST_F(DataFilesTest, EveryPictureDecodesAndBecomesATexture)
{
    test_support::LogCapture log;
    std::vector<std::string> pictures = Files("data/gfx", ".png");
    for (const std::string& name : Files("data/gfx", ".jpg"))
        pictures.push_back(name);
    // Requires more than 100 pictures, so an empty or misplaced folder cannot pass by loading
    // nothing.
    ASSERT_GT(pictures.size(), 100u);
    for (const std::string& name : pictures)
        EXPECT_TRUE(Texture(name)) << name;
    EXPECT_FALSE(LoggedError(log));
}

TEST_F(DataFilesTest, PicturesHaveTheSizesTheirUsersDrawThemAt)
{
    struct Want {
        std::string folder;
        std::string ending;
        uint32_t width, height;
    };
    const Want wants[] = {
        {"data/gfx/backgrounds", ".jpg", 800, 600},   {"data/gfx/backgrounds/minibacks", ".png", 330, 240},
        {"data/gfx/backgrounds/walps/e", ".jpg", 1200, 900},
        {"data/gfx/backgrounds/walps/04_wp_x1280b", ".jpg", 1280, 960}, {"data/gfx/board/inside", ".png", 30, 30},
        {"data/gfx/board/outside", ".png", 30, 30},   {"data/gfx/board/t_0", ".png", 30, 30},
        {"data/gfx/board/board_0", ".png", 660, 480}, {"data/gfx/ui/pu/", ".png", 56, 56},
        {"data/gfx/mouse/", ".png", 32, 32},
    };
    auto size = [](const std::string& name) {
        render::Image picture;
        picture.Load(core::Singleton<io::Loader>::Instance()->Open(name));
        // Decoding adds a one-pixel transparent border all round.
        return std::make_pair(picture.width - 2, picture.height - 2);
    };
    std::vector<std::string> all = Files("data/gfx", ".png");
    for (const std::string& name : Files("data/gfx", ".jpg"))
        all.push_back(name);
    std::map<std::string, int> counts;
    for (const Want& want : wants)
        for (const std::string& name : all) {
            // Only the folder's own files, not those of its subfolders.
            if (name.rfind(want.folder, 0) != 0 || name.find('/', want.folder.size() + 1) != std::string::npos ||
                name.compare(name.size() - want.ending.size(), want.ending.size(), want.ending) != 0)
                continue;
            // Counts by entry, not by file. Only some entries have their counts checked below; the
            // others only have their sizes checked.
            ++counts[want.folder];
            EXPECT_EQ(size(name), std::make_pair(want.width, want.height)) << name;
        }
    EXPECT_EQ(counts["data/gfx/backgrounds"], 12);
    EXPECT_EQ(counts["data/gfx/backgrounds/walps/e"], 9);
    EXPECT_EQ(counts["data/gfx/backgrounds/walps/04_wp_x1280b"], 1);
    EXPECT_EQ(counts["data/gfx/board/inside"] + counts["data/gfx/board/outside"], 17);
    EXPECT_EQ(counts["data/gfx/ui/pu/"], 16);
}

TEST_F(DataFilesTest, FontsCoverEveryByteTheGameTypes)
{
    test_support::LogCapture log;
    for (const char* key : {"title", "ui", "small", "number", "pop"}) {
        // The font is asked for by key, the way the font table loaded in SetUp lists it.
        const core::ptr<render::IFont> font = core::Singleton<render::FontManager>::Instance()->Get(key);
        auto* bitmap = dynamic_cast<render::FontBMF*>(font.get());
        // Only bitmap fonts are accepted; any other kind of font stops the test here.
        ASSERT_NE(bitmap, nullptr) << key;
        EXPECT_NE(bitmap->GetTexture(), nullptr) << key;
        for (int code = 32; code < 256; ++code) {
            // The five bytes that Windows-1252 leaves undefined, and the
            // two controls before the Latin-1 letters.
            if (code == 127 || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D)
                continue;
            // Every remaining byte needs a positive advance.
            EXPECT_GT(bitmap->GetAdvance(uint8_t(code)), 0.0f) << key << " " << code;
            // Space and no-break space (160) may have an empty quad; every other byte must have a
            // visible one.
            if (code != 32 && code != 160) {
                EXPECT_GT(bitmap->GetQuad(uint8_t(code)).right, 0.0f) << key << " " << code;
            }
        }
        // Faces of at least 14 px: capitals of 10 px and more, outline
        // included.
        EXPECT_GE(bitmap->GetQuad('H').bottom, 10.0f) << key;
    }
    EXPECT_FALSE(LoggedError(log));
}

TEST_F(DataFilesTest, SpritesLoadWithTheAnimationsTheBoardPlays)
{
    test_support::LogCapture log;
    const std::vector<std::string> sprites = Files("data/sprites", ".xml");
    // A floor on the count, so lost sprite files are noticed.
    ASSERT_GE(sprites.size(), 27u);
    for (const std::string& name : sprites) {
        game::Sprite sprite(name);
        EXPECT_FALSE(sprite.GetAnimations().empty()) << name;
        // Each texture the sprite file names anywhere must load.
        for (const std::string& texture : Attributes(name, "texture"))
            EXPECT_TRUE(Texture(texture)) << name << ": " << texture;
    }
    const char* const played[] = {"default", "over", "mouse_over", "lightwave", "random", "inserting"};
    std::vector<std::string> balls = {"token", "token5", "token10", "badball", "remove_row", "remove_col",
                                      "remove_cross", "remove_block", "remove_diag_left", "remove_diag_right",
                                      "remove_diag_cross", "addtime", "replater", "makebadballs"};
    // The coloured balls ball0 to ball7, which must have the same animations as the special balls.
    for (int i = 0; i < 8; ++i)
        balls.push_back("ball" + std::to_string(i));
    for (const std::string& ball : balls) {
        game::Sprite sprite("data/sprites/" + ball + ".xml");
        for (const char* animation : played)
            EXPECT_TRUE(sprite.HasAnimation(animation)) << ball << " " << animation;
    }
    game::Sprite remover("data/sprites/remove_color.xml");
    // The colour remover keeps one default and one over animation per colour, numbered 1 to 8.
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(remover.HasAnimation("default_" + std::to_string(k))) << k;
        EXPECT_TRUE(remover.HasAnimation("over_" + std::to_string(k))) << k;
    }
    for (const char* hint : {"highlight", "highlight2", "fish", "hourglass"})
        EXPECT_TRUE(game::Sprite(std::string("data/sprites/") + hint + ".xml").HasAnimation("default")) << hint;
    EXPECT_FALSE(LoggedError(log));
}

// The balls drawn as the board draws them, one cell each: every colour's
// frame shows its own colour, nearer to it than to any other ball's.
TEST_F(DataFilesTest, BallsDrawInTheirOwnColours)
{
    // The target colour of each ball, in index order, so palette row i belongs to ball i.
    const int palette[8][3] = {{226, 48, 58}, {250, 140, 28}, {246, 220, 40}, {60, 196, 84},
                               {30, 206, 226}, {46, 92, 232}, {150, 70, 222}, {244, 104, 184}};
    std::vector<std::unique_ptr<game::Sprite>> balls;
    renderer->BeginFrame();
    renderer->FillRect(math::Rect(0, 0, 800, 600), math::Color(0, 0, 0, 1));
    for (int i = 0; i < 8; ++i) {
        balls.push_back(std::make_unique<game::Sprite>("data/sprites/ball" + std::to_string(i) + ".xml"));
        // The balls stand in one row, 30 px apart. Ball i covers x from 100 + 30i for 30 px, and y
        // from 100.
        balls.back()->SetPosition(100.0f + 30.0f * float(i), 100.0f);
        balls.back()->SetSize(math::Vector2(30.0f, 30.0f));
        balls.back()->Draw(0);
    }
    const std::vector<DWORD> pixels = ReadBack();
    renderer->EndFrame();
    for (int i = 0; i < 8; ++i) {
        // Low on the left of the body, away from the mark and the shine.
        const DWORD p = At(pixels, 100 + 30 * i + 7, 100 + 20);
        // Red is taken from bits 16 to 23, green from bits 8 to 15 and blue from bits 0 to 7.
        const int rgb[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
        int nearest = -1;
        long best = 0;
        for (int k = 0; k < 8; ++k) {
            long d = 0;
            for (int c = 0; c < 3; ++c)
                d += long(rgb[c] - palette[k][c]) * long(rgb[c] - palette[k][c]);
            // The nearest colour by squared distance. On a tie the lower index is kept, because
            // the comparison is strict.
            if (nearest < 0 || d < best) {
                nearest = k;
                best = d;
            }
        }
        EXPECT_EQ(nearest, i) << std::hex << p;
    }
}

// The window icon, through the loader the platform gives the window.
TEST_F(DataFilesTest, TheWindowIconLoads)
{
    // Loaded from the working folder, which is the source directory. The handle is freed once the
    // load is proven.
    HANDLE icon = LoadImageA(nullptr, "bm.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(static_cast<HICON>(icon));
}

TEST_F(DataFilesTest, TileMapAndAtlasNameLoadedPictures)
{
    test_support::LogCapture log;
    render::TileMap tiles("data/tilemaps/board.xml");
    for (const char* name : {"board", "emitter", "lock", "plate1", "plate2", "plate3", "plate4", "plate5"})
        EXPECT_TRUE(tiles.GetTile(name).texture) << name;
    EXPECT_FALSE(LoggedError(log));
}

void CollectAtlasImages(const TiXmlElement* element, std::vector<const TiXmlElement*>& into)
{
    for (; element != nullptr; element = element->NextSiblingElement()) {
        // Only image elements that name an atlas are collected, from anywhere in the subtree.
        if (element->ValueStr() == "image" && element->Attribute("atlas") != nullptr)
            into.push_back(element);
        CollectAtlasImages(element->FirstChildElement(), into);
    }
}

// Every picture a screen takes from an atlas is whole: the part it names is
// made of cells that hold loaded pictures, not an empty cell or a share of a
// neighbour's.
TEST_F(DataFilesTest, ScreensShowWholeAtlasPictures)
{
    test_support::LogCapture log;
    int images = 0;
    for (const std::string& file : Files("data/gui", ".xml")) {
        const core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(file);
        ASSERT_TRUE(document && !document->Error()) << file;
        std::vector<const TiXmlElement*> found;
        CollectAtlasImages(document->FirstChildElement(), found);
        for (const TiXmlElement* image : found) {
            const std::string where = file + " " + (image->Attribute("id") ? image->Attribute("id") : "");
            render::Atlas atlas(image->Attribute("atlas"));
            render::Tile tile;
            tile.Load(image);
            // The region splits the image's uv rectangle into pieces, one per atlas cell it
            // touches.
            const render::Atlas::Region region = atlas.GetRegion(tile.uv);
            float covered = 0;
            for (const render::Atlas::Piece& piece : region.pieces) {
                EXPECT_TRUE(piece.tile.texture) << where;
                // The pieces' rectangles are summed as fractions of the region. Two halves of 0.5
                // each, for example, make 1, and any gap or overlap moves the sum away from 1.
                covered += (piece.rect.right - piece.rect.left) * (piece.rect.bottom - piece.rect.top);
            }
            EXPECT_NEAR(covered, 1.0f, 1e-4f) << where;
            ++images;
        }
    }
    // At least one image must be found, so an empty gui folder fails.
    EXPECT_GT(images, 0);
    EXPECT_FALSE(LoggedError(log));
}

// The menu's buttons stand in a column with an icon left of each: no row
// without one.
TEST_F(DataFilesTest, EveryMenuButtonHasItsIcon)
{
    const core::ptr<TiXmlDocument> menu = core::Singleton<core::XmlCache>::Instance()->Get("data/gui/main.xml");
    ASSERT_TRUE(menu && !menu->Error());
    std::vector<const TiXmlElement*> icons;
    CollectAtlasImages(menu->FirstChildElement(), icons);
    int buttons = 0;
    // Only the root's direct button children are checked, but icons are collected from the whole
    // document.
    for (const TiXmlElement* button = menu->RootElement()->FirstChildElement("button"); button != nullptr;
         button = button->NextSiblingElement("button")) {
        ++buttons;
        const int x = std::atoi(button->Attribute("x"));
        const int y = std::atoi(button->Attribute("y"));
        EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [&](const TiXmlElement* icon) {
            const int left = std::atoi(icon->Attribute("x"));
            const int top = std::atoi(icon->Attribute("y"));
            // An icon qualifies if its right edge lies at or left of the button's x, its left edge
            // within 60 px of it, and its top within 10 px of the button's y. For example, a
            // button at (200, 150) accepts an icon at (150, 148) with w 40, since 190 <= 200, 210
            // >= 200 and 2 < 10.
            return left + std::atoi(icon->Attribute("w")) <= x && left + 60 >= x && std::abs(top - y) < 10;
        })) << button->Attribute("id");
    }
    EXPECT_GT(buttons, 1);
}

// Every effect builds children, names pictures, sprites and fonts that load,
// and, played at a board cell, ends by itself within ten seconds; only the
// screens' ambient effects run for ever.
TEST_F(DataFilesTest, EffectsLoadAndEveryPlayedCopyEnds)
{
    test_support::LogCapture log;
    const std::vector<std::string> files = Files("data/effects", ".xml");
    ASSERT_GE(files.size(), 79u);
    const std::set<std::string> endless = {"data/effects/ui/bubbles_ambient.xml", "data/effects/ui/fish_school.xml"};
    // Sample files are checked only when the sfx folder exists.
    const bool samplesShipped = fs::is_directory("data/sfx");
    std::set<std::string> kinds;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        effects::Effect prototype(name);
        // ASSERT here ends the whole test at the first effect with no children, not just this
        // file's checks.
        ASSERT_FALSE(prototype.GetChildren().empty());
        for (const std::string& texture : Attributes(name, "texture"))
            EXPECT_TRUE(Texture(texture)) << texture;
        for (const std::string& sprite : Attributes(name, "filename"))
            EXPECT_FALSE(game::Sprite(sprite).GetAnimations().empty()) << sprite;
        for (const std::string& font : Attributes(name, "font"))
            EXPECT_TRUE(core::Singleton<render::FontManager>::Instance()->Get(font)) << font;
        if (samplesShipped) {
            for (const std::string& sample : Attributes(name, "sample"))
                EXPECT_TRUE(fs::is_regular_file("data/sfx/" + sample)) << sample;
        }
        const core::ptr<TiXmlDocument> document = core::Singleton<core::XmlCache>::Instance()->Get(name);
        std::function<void(const TiXmlElement*)> walk = [&](const TiXmlElement* e) {
            for (; e != nullptr; e = e->NextSiblingElement()) {
                // Element names from every effect file are gathered into one set and checked after
                // the loop.
                kinds.insert(e->ValueStr());
                walk(e->FirstChildElement());
            }
        };
        walk(document->FirstChildElement());

        // The clock restarts at 1000 ms for each effect, so the limit below means the same span
        // for every file.
        uint32_t now = 1000;
        SetTime(now);
        // A clone is played, so the prototype itself is never started.
        core::ptr<effects::Effect> played(prototype.Clone());
        played->SetPosition(math::Vector2(345.0f, 255.0f));
        played->Start(false);
        // 40 ms steps until the effect dies or 10000 ms have passed, at most 250 steps.
        while (played->IsAlive() && now < 11000) {
            now += 40;
            SetTime(now);
            played->UpdateAt(now);
            played->Draw();
        }
        // The two ambient effects must still be alive at the limit; every other effect must have
        // died before it.
        EXPECT_EQ(played->IsAlive(), endless.count(name) == 1) << "still alive after " << now - 1000 << " ms";
    }
    for (const char* kind : {"effect", "sound", "particle_system", "particle_emitter", "emitter", "affine", "image",
                             "random_runner", "text", "random_effect", "fly", "sprite", "boids"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    EXPECT_FALSE(LoggedError(log));
}

// The win's glow covers most of the screen: drawn, it changes a little from
// pixel to pixel, with no steps of a small picture's pixels blown up.
TEST_F(DataFilesTest, TheWinGlowIsSmooth)
{
    effects::Effect win("data/effects/win.xml");
    effects::Effect* glow = nullptr;
    std::function<void(const effects::Effect&)> find = [&](const effects::Effect& effect) {
        for (const core::ptr<effects::Effect>& child : effect.GetChildren()) {
            // The first image effect found, depth first, is kept. The search still goes on through
            // the rest of the tree but changes nothing.
            if (glow == nullptr && dynamic_cast<effects::ImageEffect*>(child.get()) != nullptr)
                glow = child.get();
            find(*child);
        }
    };
    find(win);
    ASSERT_NE(glow, nullptr);
    glow->SetPosition(math::Vector2(400.0f, 300.0f));
    glow->Start(false);
    renderer->BeginFrame();
    renderer->Clear();
    glow->Draw();
    const std::vector<DWORD> pixels = ReadBack();
    renderer->EndFrame();
    // The green channel along the middle row and the middle column.
    auto green = [&](int x, int y) { return int((At(pixels, x, y) >> 8) & 0xFF); };
    int brightest = 0, steepest = 0;
    // Along row 300 from x 90 to 710, the brightest green and the largest step between neighbours
    // are tracked.
    for (int x = 90; x < 710; ++x) {
        brightest = std::max(brightest, green(x, 300));
        steepest = std::max(steepest, std::abs(green(x + 1, 300) - green(x, 300)));
    }
    // The same step check runs down column 400, from y 70 to 530.
    for (int y = 70; y < 530; ++y)
        steepest = std::max(steepest, std::abs(green(400, y + 1) - green(400, y)));
    EXPECT_GT(brightest, 200);
    // A peak above 200 with no step above 3 levels out of 255, so enlarged source pixels would
    // show as larger jumps.
    EXPECT_LE(steepest, 3);
}

// The board's own loader finds every tile, sprite and effect it asks for.
// No renderer here: the board's resources live to the end of the process,
// past any renderer a fixture could tear down.
TEST(BoardData, TheBoardFindsAllItsResources)
{
    // There is no fixture here, so the folder is changed and restored by hand. Failing EXPECTs do
    // not return, so the restore at the end still runs.
    const fs::path previous = fs::current_path();
    fs::current_path(ORU_SOURCE_DIR);
    effects::RegisterEffects();
    test_support::LogCapture log;
    mz::Board::Preload();
    // The board logs this text for any resource it cannot find.
    EXPECT_FALSE(log.ContainsText("Board resource missing"));
    const mz::BoardResources& r = mz::Board::Resources();
    EXPECT_TRUE(r.highlightSprite && r.highlight2Sprite);
    for (int i = 0; i < 8; ++i) {
        // at() throws if fewer than eight entries exist.
        EXPECT_TRUE(r.removeBallEffects.at(i) && !r.removeBallEffects.at(i)->GetChildren().empty()) << i;
        EXPECT_TRUE(r.groupRemoveEffects.at(i) && !r.groupRemoveEffects.at(i)->GetChildren().empty()) << i;
    }
    // Pointers to the members let one loop check each of them, removeBlockChain2Sound included, as
    // an effect with children.
    for (const auto* effect : {&r.scoreTextEffect, &r.bonusScoreTextEffect, &r.wow3Effect, &r.addTimeEffect,
                               &r.reshuffle3Effect, &r.removeBlockChain2Sound, &r.restorePlateEffect})
        EXPECT_TRUE(*effect && !(*effect)->GetChildren().empty());
    EXPECT_FALSE(LoggedError(log));
    fs::current_path(previous);
}

} // namespace
