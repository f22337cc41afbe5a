// The preload list: entries one a line, the kind by the last
// four characters, progress k/n with the loading screen drawn at most once
// per display refresh (the first and the last step always), the bound on
// what its pictures may take, the lists that are refused or missing, and
// the memory a switch lets go.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/gui/root_window.h"
#include "oru/io/stream_io.h"
#include "oru/render/i_texture.h"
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

TEST_F(PreloadTest, EntriesAreUsedAsWrittenAndSortedByTheirLastFourCharacters)
{
    folder.Put("data/preload_x", "a.png\nb.ogg\r\nc.xml\n.ogg\nd.XML\nclick.ogg\n");
    folder.Put("c.xml", "<c/>");
    for (const char* picture : {"a.png", "b.ogg\r", ".ogg", "d.XML"})
        folder.Put(picture, "png");
    ProgressProbe progress;
    app.Preload("x", "l.xml", "o.xml");

    EXPECT_EQ(Names<render::TextureManager>(), (std::vector<std::string>{".ogg", "a.png", "d.XML"}));
    EXPECT_EQ(Names<audio::SampleManager>(), (std::vector<std::string>{"b.ogg", "click.ogg"}));
    auto documents = Names<core::XmlCache>();
    EXPECT_NE(std::find(documents.begin(), documents.end(), "c.xml"), documents.end());
    // Six entries (the line feed at the end ends the last): 0, then k/6.
    ASSERT_EQ(progress.values.size(), 7u);
    EXPECT_EQ(progress.values[0], 0.0f);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(progress.values[k], float(k) / 6.0f) << k;
    EXPECT_EQ(progress.values.back(), 1.0f);
    // The clock stands still: the first and the last step are drawn, no
    // other. The loading screen and the overlay stay.
    EXPECT_EQ(Only("begin").size(), 2u);
    EXPECT_EQ(Only("end").size(), 2u);
    EXPECT_EQ(Only("eval:"), (std::vector<std::string>{"eval:loading", "eval:overlay"}));
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              (std::vector<std::string>{"l.xml", "o.xml"}));
}

// A list as editors and tools write it preloads what the plain list does,
// with as many loads: a carriage return belongs to the line end, a
// byte-order mark in front and zero bytes at the end are no entries.
TEST_F(PreloadTest, WholeButUnusualListsPreloadAsThePlainOne)
{
    folder.Put("c.xml", "<c/>");
    folder.Put("a.png", "png");
    folder.Put("d.png", "png");
    const std::string plain = "a.png\nb.ogg\nc.xml\nd.png";
    const struct {
        const char* name;
        std::string bytes;
    } lists[] = {
        {"plain", plain},
        {"CR LF", "a.png\r\nb.ogg\r\nc.xml\r\nd.png"},
        {"a byte-order mark", "\xEF\xBB\xBF" + plain},
        {"a zero-byte tail", plain + std::string(3, '\0')},
    };
    size_t plainLoads = 0;
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        folder.Put("data/preload_x", list.bytes);
        core::Singleton<render::TextureManager>::Instance()->Clear();
        core::Singleton<audio::SampleManager>::Instance()->Clear();
        core::Singleton<core::XmlCache>::Destroy();
        test_support::LogCapture log;
        ProgressProbe progress;
        app.Preload("x", "l.xml", "o.xml");

        EXPECT_EQ(Names<render::TextureManager>(), (std::vector<std::string>{"a.png", "d.png"}));
        EXPECT_EQ(Names<audio::SampleManager>(), std::vector<std::string>{"b.ogg"});
        EXPECT_EQ(Names<core::XmlCache>(), (std::vector<std::string>{"c.xml", "l.xml", "o.xml"}));
        EXPECT_EQ(progress.values.size(), 5u);
        const size_t loads = std::count_if(log.Lines().begin(), log.Lines().end(),
                                           [](const std::string& line) { return line.rfind("LOAD: ", 0) == 0; });
        if (plainLoads == 0)
            plainLoads = loads;
        EXPECT_EQ(loads, plainLoads);
    }
}

// Advances the test timer by a step each time a progress value is
// published, as loading one resource takes time.
class Stepper : public core::Observer
{
public:
    Stepper(uint32_t* now, uint32_t step) : now_(now), step_(step)
    {
        core::Singleton<core::Context>::Instance()->AddListener("reload_progress", this);
    }
    ~Stepper() { core::Singleton<core::Context>::Instance()->RemoveListener("reload_progress", this); }
    void Notify() override { *now_ += step_; }

private:
    uint32_t* now_;
    uint32_t step_;
};

TEST_F(PreloadTest, TheLoadingScreenIsDrawnAtMostOncePerDisplayRefresh)
{
    struct Case
    {
        uint32_t step;
        size_t frames;
    };
    // Six entries. Ten milliseconds an entry: steps 1, 3 and 5 are drawn,
    // and the last; sixteen and more: every step; nothing: the first and
    // the last.
    for (const Case& c : {Case{10, 4}, Case{NxApp::kPreloadFrameMs, 6}, Case{40, 6}, Case{0, 2}}) {
        SCOPED_TRACE(c.step);
        folder.Put("data/preload_x", "a.png\nb.png\nc.png\nd.png\ne.png\nf.png");
        for (const char* picture : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
            folder.Put(picture, "png");
        journal.clear();
        Stepper stepper(&now, c.step);
        ProgressProbe progress;
        app.Preload("x", "l.xml", "o.xml");
        EXPECT_EQ(Only("begin").size(), c.frames);
        EXPECT_EQ(Only("end").size(), c.frames);
        EXPECT_EQ(progress.values.size(), 7u);
    }
}

// Textures of the size their file names as "WIDTHxHEIGHT".
class SizedTexture : public render::ITexture
{
public:
    SizedTexture(int w, int h) : w_(w), h_(h) {}
    int GetWidth() const override { return w_; }
    int GetHeight() const override { return h_; }
    float GetScaleU() const override { return 1.0f; }
    float GetScaleV() const override { return 1.0f; }
    void Lock(bool) override {}
    void Unlock() override {}
    uint32_t GetPixel(int, int) override { return 0; }
    void SetPixel(int, int, const math::Color&) override {}
    void SetPixelRaw(int, int, uint32_t) override {}
    void Fill(const math::Color&) override {}

private:
    int w_;
    int h_;
};

class SizedRender : public JournalRender
{
public:
    using JournalRender::JournalRender;
    render::ITexture* LoadTexture(const core::ptr<io::IStream>& stream) override
    {
        const std::string text = stream ? io::ReadAll(stream).value_or("") : "";
        int w = 0, h = 0;
        return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 ? new SizedTexture(w, h) : nullptr;
    }
};

TEST_F(PreloadTest, WhatTheListsPicturesTakeIsBoundedWithALogLine)
{
    SizedRender sized(&journal);
    core::Singleton<render::Render>::Instance()->SetImplementation(&sized);
    // 64 MB each: the second passes the bound, the rest are left.
    for (const char* name : {"big1.png", "big2.png", "big3.png"})
        folder.Put(name, "4096x4096");
    folder.Put("small.png", "16x16");
    folder.Put("c.xml", "<c/>");
    folder.Put("data/preload_x", "small.png\nbig1.png\nbig2.png\nbig3.png\nc.xml\nsmall2.png");
    test_support::LogCapture log;
    ProgressProbe progress;
    app.Preload("x", "l.xml", "o.xml");
    core::Singleton<render::Render>::Instance()->SetImplementation(&renderer);

    EXPECT_TRUE(log.Contains("Warning: the pictures of preload list data/preload_x take more than 96 MB, the rest "
                             "are not preloaded"));
    EXPECT_EQ(Names<render::TextureManager>(), (std::vector<std::string>{"big1.png", "big2.png", "small.png"}));
    auto documents = Names<core::XmlCache>();
    EXPECT_NE(std::find(documents.begin(), documents.end(), "c.xml"), documents.end());
    EXPECT_EQ(progress.values.back(), 1.0f);
    core::Singleton<render::TextureManager>::Instance()->Clear();
}

// An empty list names nothing: the loading screen stands, nothing loads and
// no progress is told.
TEST_F(PreloadTest, AnEmptyListLoadsNothing)
{
    folder.Put("data/preload_empty", "");
    ProgressProbe progress;
    app.Preload("empty", "l.xml", "o.xml");
    EXPECT_EQ(progress.values, (std::vector<float>{0.0f}));
    EXPECT_TRUE(Names<render::TextureManager>().empty());
    EXPECT_EQ(Only("eval:"), (std::vector<std::string>{"eval:loading", "eval:overlay"}));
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
    RecordBoxes();
    test_support::LogCapture log;
    ProgressProbe progress;
    for (const char* list : {"none", "big", "many"})
        app.Preload(list, "l.xml", "o.xml");
    // The game cannot go on without its lists; the player is told of the first.
    ExpectToldAndEnded(log, "The game cannot go on: data/preload_none cannot be loaded (data.pak is missing). "
                            "Please reinstall the game.");
    EXPECT_TRUE(log.Contains("LOAD: data/preload_none"));
    EXPECT_TRUE(log.Contains("Error: preload list data/preload_big is larger than 1048576 bytes, not used"));
    EXPECT_TRUE(log.Contains("Error: preload list data/preload_many has more than 10000 entries, not used"));
    EXPECT_TRUE(progress.values.empty());
    EXPECT_EQ(core::Singleton<core::Context>::Instance()->Get("reload_progress").AsFloat(), 0.5f);
    EXPECT_EQ(core::Singleton<gui::RootWindow>::Instance()->GetLoadedFiles(),
              std::vector<std::string>{"data/gui/splash/splash1.xml"});
    EXPECT_TRUE(Only("begin").empty());
}

// The preload runs to its end; the game then ends, naming the screen.
TEST_F(PreloadTest, AMissingLoadingScreenDoesNotStopThePreload)
{
    folder.Put("data/preload_x", "a.png\nb.png");
    folder.Put("a.png", "png");
    folder.Put("b.png", "png");
    RecordBoxes();
    test_support::LogCapture log;
    ProgressProbe progress;
    app.Preload("x", "missing.xml", "also_missing.xml");
    ExpectToldAndEnded(log, "The game cannot go on: missing.xml cannot be loaded (data.pak is missing). "
                            "Please reinstall the game.");
    EXPECT_EQ(progress.values.back(), 1.0f);
    EXPECT_EQ(Names<render::TextureManager>(), (std::vector<std::string>{"a.png", "b.png"}));
}

// The sanitizer build: gcc names it, clang answers through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PRELOAD_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRELOAD_UNDER_SANITIZER 1
#endif
#endif

// What the process holds in memory now, as the kernel counts it (MB).
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

// A switch decodes its pictures into blocks of megabytes and lets them go:
// with the application made, such a block goes back to the system when it
// is freed, not kept in the heap for good.
TEST_F(PreloadTest, AFreedBlockOfASwitchsSizeGoesBackToTheSystem)
{
#if PRELOAD_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine, whatever the C library's heap "
                    "is told";
#endif
    constexpr size_t kBytes = 24u * 1024 * 1024;
    const double before = ResidentMb();
    volatile char* block = static_cast<volatile char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kBytes; i += 4096)
        block[i] = 1;
    EXPECT_GT(ResidentMb(), before + 20);
    std::free(const_cast<char*>(block));
    EXPECT_LT(ResidentMb(), before + 4);
}

} // namespace
} // namespace app_test
