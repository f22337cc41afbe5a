/*
 * Two fixtures drive the TextureManager singleton. TextureManagerTest runs with no renderer, so
 * every Get fails; the cache is watched through its log lines, its entries and its stats file.
 * TextureManagerRenderTest runs with the renderer and two identical 6 by 4 pictures, so the
 * returned textures themselves can be compared. Each TearDown destroys the manager, and the
 * localization and XML caches where they are used, so every test starts with an empty cache and an
 * empty never-keep list.
 */
#include "oru/render/texture_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/render/i_texture.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Without a renderer every texture fails to load, which is what the cache's
// own bookkeeping is seen through.
class TextureManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
    }

    render::TextureManager& Cache() { return *core::Singleton<render::TextureManager>::Instance(); }
    // Counts exact matches of the manager's load line. A Get that reaches the file counts once; an
    // answer from the cache counts nothing.
    int Loads(const std::string& name) const
    {
        int count = 0;
        for (const std::string& line : log.Lines())
            count += line == "Loading texture " + name;
        return count;
    }

    test_support::ScratchFolder folder;
    test_support::LogCapture log;
};

TEST_F(TextureManagerTest, FailuresAreRememberedUntilClear)
{
    EXPECT_FALSE(Cache().Get("gfx/missing.png"));
    EXPECT_FALSE(Cache().Get("gfx/missing.png"));
    // The second Get was answered from the remembered failure without loading again.
    EXPECT_EQ(Loads("gfx/missing.png"), 1);
    // The failure keeps an entry of its own.
    EXPECT_EQ(Cache().GetEntries().count("gfx/missing.png"), 1u);

    Cache().Clear();
    EXPECT_TRUE(Cache().GetEntries().empty());
    // After Clear the name loads again, so the count reaches 2.
    Cache().Get("gfx/missing.png");
    EXPECT_EQ(Loads("gfx/missing.png"), 2);
}

TEST_F(TextureManagerTest, NeverKeepNamesComeFromTheLinesOfTheList)
{
    // Mixed line ends: a CRLF, a bare LF, and a final CRLF.
    folder.Put("data/txexceptions", "gfx/a.png\r\ngfx/b.png\ngfx/c.png\r\n");
    Cache().LoadExceptions("data/txexceptions");
    Cache().Clear();  // leaves the list alone

    const struct {
        const char* name;
        bool neverKeep;
    } cases[] = {
        {"gfx/a.png", true},
        {"gfx/b.png", true},    // either line end
        {"gfx/c.png", true},
        {"gfx/a.png\r", false},
        {"", false},            // the last line end adds no name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cache().IsNeverKeep(c.name), c.neverKeep) << c.name;
        if (!c.neverKeep)
            continue;
        // A never-keep name skips the cache: each Get loads again, so two Gets give two loads, and
        // no entry is made.
        Cache().Get(c.name);
        Cache().Get(c.name);
        EXPECT_EQ(Loads(c.name), 2) << c.name;
        EXPECT_EQ(Cache().GetEntries().count(c.name), 0u) << c.name;
    }

    // A missing list leaves it as it was.
    Cache().LoadExceptions("data/none");
    EXPECT_TRUE(Cache().IsNeverKeep("gfx/a.png"));
}

TEST_F(TextureManagerTest, TranslatedNamesOpenTheirFileUnderTheRequestedKey)
{
    folder.Put("data/i18n/de.xml",
               R"(<localization><textures><t key="gfx/title.png" name="gfx/de/title.png"/></textures></localization>)");
    // The localization maps the key gfx/title.png to the file gfx/de/title.png.
    core::Singleton<gui::Localization>::Instance()->Load("data/i18n/de.xml");

    Cache().Get("gfx/title.png");
    EXPECT_TRUE(log.Contains("Loading texture gfx/de/title.png"));
    EXPECT_TRUE(log.Contains("LOAD: gfx/de/title.png"));
    // The entry is stored under the name asked for, so later Gets of the key find it; the
    // translated name gets no entry.
    EXPECT_EQ(Cache().GetEntries().count("gfx/title.png"), 1u);
    EXPECT_EQ(Cache().GetEntries().count("gfx/de/title.png"), 0u);
}

TEST_F(TextureManagerTest, StatsOfAnEmptyCacheAreTheTotalLine)
{
    Cache().Get("gfx/missing.png");
    Cache().DumpStats();
    // The failed load adds no line and no bytes, and the total line ends in CRLF like every stats
    // line.
    EXPECT_EQ(test_support::ScratchFolder::Get("txstat.txt"), "Total: 0 bytes\r\n");
}

// With the renderer running, names become shared textures.
class TextureManagerRenderTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        render_test::RenderTest::SetUp();
        // Every pixel is opaque green; a.png and b.png hold the same picture.
        const std::vector<uint8_t> png = test_support::WritePng(
            test_support::PngKind::Rgba, 6, 4, [](int, int) { return 0xFF00FF00u; });
        test_support::ScratchFolder::Put("gfx/a.png", std::string(png.begin(), png.end()));
        test_support::ScratchFolder::Put("gfx/b.png", std::string(png.begin(), png.end()));
    }
    void TearDown() override
    {
        core::Singleton<render::TextureManager>::Destroy();
        render_test::RenderTest::TearDown();
    }

    render::TextureManager& Cache() { return *core::Singleton<render::TextureManager>::Instance(); }

    test_support::ScratchFolder folder;
};

TEST_F(TextureManagerRenderTest, OneTexturePerNameUnlessNeverKept)
{
    const core::ptr<render::ITexture> a = Cache().Get("gfx/a.png");
    ASSERT_TRUE(a);
    // A second Get of a kept name hands back the same shared texture.
    EXPECT_EQ(Cache().Get("gfx/a.png"), a);

    Cache().AddNeverKeep("gfx/b.png");
    const core::ptr<render::ITexture> b1 = Cache().Get("gfx/b.png");
    const core::ptr<render::ITexture> b2 = Cache().Get("gfx/b.png");
    ASSERT_TRUE(b1 && b2);
    // A never-kept name builds a new texture on each Get, and the manager keeps no reference to
    // it: b1 is held only here.
    EXPECT_NE(b1, b2);
    EXPECT_EQ(b1.use_count(), 1);
}

TEST_F(TextureManagerRenderTest, ClearKeepsHeldTexturesAlive)
{
    const core::ptr<render::ITexture> held = Cache().Get("gfx/a.png");
    Cache().Clear();
    // Clear drops the manager's references. After the renderer collects unused textures, the held
    // texture lives on through this pointer alone and keeps its size.
    renderer->CollectUnusedTextures();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_GT(held->GetWidth(), 0);

    const core::ptr<render::ITexture> again = Cache().Get("gfx/a.png");
    // The cleared cache loads the file afresh instead of finding the held texture.
    EXPECT_NE(again, held);
}

TEST_F(TextureManagerRenderTest, StatsListEveryCachedTexture)
{
    const core::ptr<render::ITexture> a = Cache().Get("gfx/a.png");
    const core::ptr<render::ITexture> b = Cache().Get("gfx/b.png");
    Cache().Get("gfx/missing.png");
    ASSERT_TRUE(a && b);
    Cache().DumpStats();

    // Each line is the name, a tab, width x height @ depth, a tab, the byte size and CRLF. The
    // missing texture gets no line, and Total sums the listed sizes.
    auto line = [](const std::string& name, const render::ITexture& t) {
        return name + "\t" + std::to_string(t.GetWidth()) + "x" + std::to_string(t.GetHeight()) + "@" +
               std::to_string(t.GetDepth()) + "\t" + std::to_string(t.GetByteSize()) + "\r\n";
    };
    EXPECT_EQ(test_support::ScratchFolder::Get("txstat.txt"),
              line("gfx/a.png", *a) + line("gfx/b.png", *b) + "Total: " +
                  std::to_string(a->GetByteSize() + b->GetByteSize()) + " bytes\r\n");
}

}  // namespace
