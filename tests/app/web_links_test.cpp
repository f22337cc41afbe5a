// Whether a web shortcut leads somewhere, as the screens are told at
// start-up: only an http or https address in its "URL=" line does.
#include <gtest/gtest.h>

#include <string>

#include "app/web_links.h"
#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "tests/support/scratch_folder.h"

namespace {

// One case of the table: its text is written to both shortcut files, and leads is what both the
// direct check and the published flags must say.
struct Shortcut
{
    const char* name;
    const char* text;  // nullptr: no file
    bool leads;
};

void PrintTo(const Shortcut& c, std::ostream* out) { *out << c.name; }

class WebLinks : public ::testing::TestWithParam<Shortcut>
{
};

TEST_P(WebLinks, LeadSomewhereOnlyWithAWebAddress)
{
    // Each case gets a fresh ScratchFolder, so the case with null text really has no shortcut
    // files.
    const Shortcut& c = GetParam();
    test_support::ScratchFolder folder;
    if (c.text != nullptr) {
        // Both shortcuts get the same text, so a single expected value holds for the play and the
        // website entries alike.
        folder.Put("play.url", c.text);
        folder.Put("website.url", c.text);
    }
    // ShortcutLeadsSomewhere is checked on the file itself first; PublishWebLinks must then turn
    // the same answer into "1" or "0" under the "link." keys.
    EXPECT_EQ(ShortcutLeadsSomewhere("play.url"), c.leads);
    // Destroying the shared context first means the entries read below can only have been written
    // by this case's PublishWebLinks.
    core::Singleton<core::Context>::Destroy();
    PublishWebLinks();
    core::Context* data = core::Singleton<core::Context>::Instance();
    EXPECT_EQ(data->Get("link.play_url").ToString(), c.leads ? "1" : "0");
    EXPECT_EQ(data->Get("link.website_url").ToString(), c.leads ? "1" : "0");
}

// Only the Https and HttpUpperCaseUnixLines cases lead anywhere. The others cover an empty
// address, a scheme with nothing after it, a non-web scheme, an address with a space, a file
// without a URL line and no file at all.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, WebLinks,
    ::testing::Values(Shortcut{"Shipped", "[InternetShortcut]\r\nURL=\r\n", false},
                      Shortcut{"Https", "[InternetShortcut]\r\nURL=https://example.org/play\r\n", true},
                      Shortcut{"HttpUpperCaseUnixLines", "[InternetShortcut]\nURL=HTTP://example.org\n", true},
                      Shortcut{"OnlyTheScheme", "[InternetShortcut]\r\nURL=https://\r\n", false},
                      Shortcut{"OtherScheme", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", false},
                      Shortcut{"Blank", "[InternetShortcut]\r\nURL=https://example.org/a b\r\n", false},
                      Shortcut{"NoUrlLine", "[InternetShortcut]\r\n", false},
                      Shortcut{"Missing", nullptr, false}),
    [](const ::testing::TestParamInfo<Shortcut>& info) { return std::string(info.param.name); });

} // namespace
