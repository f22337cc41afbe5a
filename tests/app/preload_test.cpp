// The preload list: entries split at line feeds only, the kind by the last
// four characters, progress k/n with one frame per entry, and the lists
// that are refused or missing.
#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/gui/root_window.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/xml_cache.h"
#include "tests/app/app_fixture.h"
#include "tests/support/log_capture.h"

namespace app_test {
namespace {

// Records every value "reload_progress" is set to.
class ProgressProbe : public core::Observer
{
public:
    ProgressProbe() { Context()->AddListener("reload_progress", this); }
    ~ProgressProbe() { Context()->RemoveListener("reload_progress", this); }
    void Notify() override { values.push_back(Context()->Get("reload_progress").AsFloat()); }
    static core::Context* Context() { return core::Singleton<core::Context>::Instance(); }
    std::vector<float> values;
};

class PreloadTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder.Put("data/gui/splash/splash1.xml", "<gui/>");
        folder.Put("l.xml", R"(<gui><handlers><handler name="on_load" code="loading"/></handlers></gui>)");
        folder.Put("o.xml", R"(<gui><handlers><handler name="on_load" code="overlay"/></handlers></gui>)");
        app.Init();
        journal.clear();
    }

    template <class Cache>
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const auto& entry : core::Singleton<Cache>::Instance()->GetEntries())
            out.push_back(entry.first);
        return out;
    }
};

TEST_F(PreloadTest, EntriesAreUsedExactlyAsWrittenAndSortedByTheirLastFourCharacters)
{
    folder.Put("data/preload_x", "a.png\nb.ogg\r\nc.xml\n.ogg\nd.XML\nclick.ogg\n");
    folder.Put("c.xml", "<c/>");
    ProgressProbe progress;
    app.Preload("x", "l.xml", "o.xml");

    EXPECT_EQ(Names<render::TextureManager>(),
              (std::vector<std::string>{"", ".ogg", "a.png", "b.ogg\r", "d.XML"}));
    EXPECT_EQ(Names<audio::SampleManager>(), std::vector<std::string>{"click.ogg"});
    auto documents = Names<core::XmlCache>();
    EXPECT_NE(std::find(documents.begin(), documents.end(), "c.xml"), documents.end());
    // Seven entries (the line feed at the end adds an empty one): 0, then k/7.
    ASSERT_EQ(progress.values.size(), 8u);
    EXPECT_EQ(progress.values[0], 0.0f);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(progress.values[k], float(k) / 7.0f) << k;
    EXPECT_EQ(progress.values.back(), 1.0f);
    // One drawn frame per entry; the loading screen and the overlay stay.
    EXPECT_EQ(Only("begin").size(), 7u);
    EXPECT_EQ(Only("end").size(), 7u);
    EXPECT_EQ(Only("eval:"), (std::vector<std::string>{"eval:loading", "eval:overlay"}));
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              (std::vector<std::string>{"l.xml", "o.xml"}));
}

TEST_F(PreloadTest, AnEmptyListIsOneEmptyEntry)
{
    folder.Put("data/preload_empty", "");
    ProgressProbe progress;
    app.Preload("empty", "l.xml", "o.xml");
    EXPECT_EQ(progress.values, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(Names<render::TextureManager>(), std::vector<std::string>{""});
}

TEST_F(PreloadTest, MissingOversizedAndOverlongListsChangeNothing)
{
    std::string big(NxApp::kMaxPreloadBytes + 1, 'a');
    std::string many;
    for (size_t i = 0; i <= NxApp::kMaxPreloadEntries; ++i)
        many += "t" + std::to_string(i) + ".png\n";
    folder.Put("data/preload_big", big);
    folder.Put("data/preload_many", many);
    core::Singleton<core::Context>::Instance()->Set("reload_progress", Value(0.5f));
    test_support::LogCapture log;
    ProgressProbe progress;
    for (const char* list : {"none", "big", "many"})
        app.Preload(list, "l.xml", "o.xml");
    EXPECT_TRUE(log.Contains("LOAD: data/preload_none"));
    EXPECT_TRUE(log.Contains("Error: preload list data/preload_big is larger than 1048576 bytes, not used"));
    EXPECT_TRUE(log.Contains("Error: preload list data/preload_many has more than 10000 entries, not used"));
    EXPECT_TRUE(progress.values.empty());
    EXPECT_EQ(core::Singleton<core::Context>::Instance()->Get("reload_progress").AsFloat(), 0.5f);
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              std::vector<std::string>{"data/gui/splash/splash1.xml"});
    EXPECT_TRUE(Only("begin").empty());
}

TEST_F(PreloadTest, AMissingLoadingScreenDoesNotStopThePreload)
{
    folder.Put("data/preload_x", "a.png\nb.png");
    ProgressProbe progress;
    app.Preload("x", "missing.xml", "also_missing.xml");
    EXPECT_EQ(progress.values.back(), 1.0f);
    EXPECT_EQ(Names<render::TextureManager>(), (std::vector<std::string>{"a.png", "b.png"}));
}

} // namespace
} // namespace app_test
