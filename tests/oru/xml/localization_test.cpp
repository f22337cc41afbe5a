/*
 * Tests for gui::Localization, which loads an XML table and answers message, font and texture
 * lookups, giving back the asked key when no entry matches. Each test writes its files into a
 * ScratchFolder, loads them through Localization, and then checks lookups and captured log lines.
 * TearDown destroys the XmlCache and Loader singletons, so every test starts with a fresh cache
 * and a fresh loader.
 */
#include "oru/xml/localization.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/io/loader.h"
#include "oru/xml/xml_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

// The table is built to test edge cases. A second messages block overrides 'twice' even though its
// element is not named m. Some keys carry blanks. One entry has no msg. One m sits outside any
// messages block. One texture has no key.
const char* const kTable = R"(<?xml version="1.0"?>
<localization>
  <messages>
    <m key="title" msg="Deep Sea"/>
    <m key="twice" msg="first"/>
    <m key=" padded " msg="padded entry"/>
    <m key="no_msg"/>
  </messages>
  <other><m key="skipped" msg="never"/></other>
  <fonts><f key="main.fnt" name="main_ru.fnt"/><f key=" spaced" name="spaced.fnt"/></fonts>
  <messages><anything key="twice" msg="second"/><m key="Title" msg="Upper"/></messages>
  <textures><t key="logo.png" name="logo_ru.png"/><t name="no_key.png"/></textures>
</localization>
)";

class LocalizationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both objects are process-wide singletons that outlive a test unless they are destroyed
        // here.
        core::Singleton<core::XmlCache>::Destroy();
        core::Singleton<io::Loader>::Destroy();
    }

    ScratchFolder folder_;
    gui::Localization localization_;
};

TEST_F(LocalizationTest, LooksUpTheThreeTablesAndFallsBackToTheKey)
{
    folder_.Put("data/i18n/ru.xml", kTable);
    test_support::LogCapture log;
    localization_.Load("data/i18n/ru.xml");
    EXPECT_TRUE(log.Contains("localization successfully loaded"));

    struct Case {
        std::string asked, message;
    };
    // Message lookup trims blanks from the asked key but matches case exactly and matches stored
    // keys as written. ' padded ' trims to 'padded', which no stored key equals, so the asked text
    // comes back unchanged. 'no_msg' has no msg and 'skipped' is outside messages, so both fall
    // back to the key.
    const Case messages[] = {
        {"title", "Deep Sea"},       {"  title ", "Deep Sea"},  {"Title", "Upper"},
        {"twice", "second"},         {"no_msg", "no_msg"},      {"skipped", "skipped"},
        {"  missing ", "  missing "}, {" padded ", " padded "},
    };
    for (const Case& c : messages)
        EXPECT_EQ(localization_.GetMessage(c.asked), c.message) << "'" << c.asked << "'";

    // Font and texture lookups do not trim. ' spaced' matches the stored ' spaced' key, while
    // 'spaced' finds nothing and comes back as asked.
    EXPECT_EQ(localization_.GetFontName("main.fnt"), "main_ru.fnt");
    EXPECT_EQ(localization_.GetFontName(" spaced"), "spaced.fnt");
    EXPECT_EQ(localization_.GetFontName("spaced"), "spaced");
    EXPECT_EQ(localization_.GetTextureName("logo.png"), "logo_ru.png");
    EXPECT_EQ(localization_.GetTextureName("other.png"), "other.png");
}

TEST_F(LocalizationTest, FailuresLeaveTheMessagesEmpty)
{
    folder_.Put("good.xml", kTable);
    folder_.Put("broken.xml", "<localization><messages></localization>");
    folder_.Put("bare.xml", "<strings/>");
    // Each failing load below follows a good load, so the checks show that a failure empties the
    // messages instead of keeping the previous table.
    localization_.Load("good.xml");

    test_support::LogCapture log;
    localization_.Load("missing.xml");
    EXPECT_TRUE(log.Contains("Can't load missing.xml"));
    EXPECT_EQ(localization_.GetMessage("title"), "title");

    localization_.Load("good.xml");
    localization_.Load("broken.xml");
    EXPECT_TRUE(log.ContainsText("Error loading localization: broken.xml : "));
    EXPECT_EQ(localization_.GetMessage("title"), "title");

    // Tables that parse to no element at all are errors, not empty tables.
    folder_.Put("dtd.xml", "<!DOCTYPE localization [ <!ELEMENT localization ANY> ]><localization/>");
    // The length is given explicitly because the bytes contain zeros.
    folder_.Put("utf16.xml", std::string("\xFF\xFE<\0l\0/\0>\0", 10));
    for (const std::string name : {"dtd.xml", "utf16.xml"}) {
        localization_.Load("good.xml");
        localization_.Load(name);
        EXPECT_TRUE(log.Contains("Error loading localization: " + name + " : Error document empty.")) << name;
        EXPECT_EQ(localization_.GetMessage("title"), "title");
    }

    localization_.Load("good.xml");
    // With the log cleared, a file whose root is not localization logs only its load line and no
    // error, yet it still empties the messages.
    log.Clear();
    localization_.Load("bare.xml");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LOAD: bare.xml"});
    EXPECT_EQ(localization_.GetMessage("title"), "title");
    // Font and texture tables are only ever added to.
    EXPECT_EQ(localization_.GetFontName("main.fnt"), "main_ru.fnt");
}

TEST_F(LocalizationTest, LanguageNamesMustBeShortAndPlain)
{
    folder_.Put("data/i18n/pt-BR_2.xml", kTable);
    // LoadLanguage reads data/i18n/<name>.xml, and a name with a dash, an underscore and a digit
    // is accepted.
    localization_.LoadLanguage("pt-BR_2");
    EXPECT_EQ(localization_.GetMessage("title"), "Deep Sea");

    // The refused names are: empty, path separators, a dot, a space, 17 characters, and an
    // embedded zero byte. Each gives exactly one log line starting with 'Bad language name', so no
    // load line follows it.
    const std::string refused[] = {"", "../../secret", "a/b", "en.xml", "a b", "abcdefghijklmnopq",
                                   std::string("en\0x", 4)};
    for (const std::string& language : refused) {
        test_support::LogCapture log;
        localization_.LoadLanguage(language);
        ASSERT_EQ(log.Lines().size(), 1u) << language;
        EXPECT_EQ(log.Lines()[0].rfind("Bad language name", 0), 0u) << log.Lines()[0];
    }
    // Sixteen characters still pass, so the length limit falls between 16 and 17.
    EXPECT_TRUE(gui::Localization::IsValidLanguage("abcdefghijklmnop"));
}

} // namespace
