/*
 * Tests the FontManager singleton as a cache of fonts keyed by the requested name. SetUp writes
 * one font description into a scratch folder and points the cache at its folder. Captured log
 * lines show which files are read and in what order. Names that do not end in lowercase ".xml"
 * give a null font, but an entry is still kept for them. A localization loaded beforehand can map
 * a key to another file, and the font is then stored under the key. TearDown destroys every
 * singleton, so each test starts with empty caches.
 */
#include "oru/render/font_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/render/font_bmf.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/localization.h"
#include "oru/xml/xml_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Glyph 65 advances by 5, which is what makes "AA" measure 10 below.
        folder.Put("data/fonts/small.xml",
                   R"(<font filename="small.png"><char id="65" width="4" height="6" xadvance="5"/></font>)");
        Cache().SetPath("data/fonts/");
    }
    void TearDown() override
    {
        // Each singleton is destroyed so the next test builds fresh ones and finds nothing cached
        // from this one.
        core::Singleton<render::FontManager>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        core::Singleton<gui::Localization>::Destroy();
        core::Singleton<core::XmlCache>::Destroy();
    }

    render::FontManager& Cache() { return *core::Singleton<render::FontManager>::Instance(); }

    test_support::ScratchFolder folder;
    test_support::LogCapture log;
};

TEST_F(FontManagerTest, FontsLoadOnceFromTheFolder)
{
    const core::ptr<render::IFont> font = Cache().Get("small.xml");
    ASSERT_TRUE(font);
    // Two glyphs with an xadvance of 5 each give 5 + 5 = 10.
    EXPECT_EQ(font->MeasureWidth("AA"), 10.0f);
    EXPECT_TRUE(log.Contains("LOAD: data/fonts/small.xml"));
    EXPECT_TRUE(log.Contains("Loading font bitmap from: data/fonts/small.png"));

    // With the log cleared, a second Get that returns the same pointer and logs nothing shows the
    // font came from the cache without reading the file again.
    log.Clear();
    EXPECT_EQ(Cache().Get("small.xml"), font);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FontManagerTest, OnlyXmlNamesAreFonts)
{
    // An uppercase extension, no extension, an empty name and another extension each count as not
    // a font.
    for (const char* name : {"small.XML", "a", "", "font.ttf"}) {
        log.Clear();
        EXPECT_FALSE(Cache().Get(name)) << name;
        EXPECT_TRUE(log.Contains(std::string("Loading font ") + name)) << name;
        // Even a refused name gets exactly one entry, so asking again finds the cached null.
        EXPECT_EQ(Cache().GetEntries().count(name), 1u) << name;
    }
    // A missing description is still a font, without glyphs, and is kept.
    log.Clear();
    const core::ptr<render::IFont> missing = Cache().Get("missing.xml");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->MeasureWidth("A"), 0.0f);
    EXPECT_TRUE(log.Contains("Error: definition is empty"));
    // The glyphless font is cached like any other, so the same pointer comes back.
    EXPECT_EQ(Cache().Get("missing.xml"), missing);
}

TEST_F(FontManagerTest, TranslatedNamesOpenTheirFileUnderTheRequestedKey)
{
    folder.Put("data/i18n/de.xml",
               R"(<localization><fonts><f key="title.xml" name="small.xml"/></fonts></localization>)");
    core::Singleton<gui::Localization>::Instance()->Load("data/i18n/de.xml");

    // The localization maps the key "title.xml" to "small.xml", so the file read is small.xml.
    ASSERT_TRUE(Cache().Get("title.xml"));
    EXPECT_TRUE(log.Contains("Loading font small.xml"));
    EXPECT_TRUE(log.Contains("LOAD: data/fonts/small.xml"));
    // The loaded font is kept only under the requested key. A later Get("small.xml") would
    // therefore load the file again.
    EXPECT_EQ(Cache().GetEntries().count("title.xml"), 1u);
    EXPECT_EQ(Cache().GetEntries().count("small.xml"), 0u);
}

}  // namespace
