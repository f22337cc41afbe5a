/*
 * Checks that the sample cache, reached as a process-wide singleton, loads a named sample through
 * the loader only once, from the folder set with SetPath. It then hands out that same sample until
 * Clear, and loads a new one after it. SetUp writes a tone WAV into a temporary folder, points the
 * loader at that folder, installs a real device in the sound facade and sets the cache's folder.
 * TearDown undoes each step. A file that does not exist still yields a sample: it does not play,
 * and it is cached like any other.
 */
#include "oru/audio/sample_manager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/io/file_system_source.h"
#include "oru/io/loader.h"
#include "tests/support/log_capture.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;

// A data folder with data/sfx/click.wav, read through the loader, and a real
// device installed in the sound facade for the test's length.
class SampleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run at the same time from
        // writing into one folder.
        root_ = fs::path(testing::TempDir()) / ("samples_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "data/sfx");
        const std::vector<uint8_t> wav = test_support::MakeToneWav(300);
        std::ofstream(root_ / "data/sfx/click.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));

        loader()->Clear();
        // The root ends in "/", so the relative name "data/sfx/click.wav" that the cache asks for
        // resolves inside the temporary folder.
        loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource(root_.string() + "/")));
        device_ = std::make_unique<audio::DeviceBASS>();
        facade()->SetImplementation(device_.get());
        // Requested names are prefixed with this path, so "click.wav" is loaded as
        // "data/sfx/click.wav", as the logged lines show.
        cache()->SetPath("data/sfx/");
    }

    void TearDown() override
    {
        // The cache is emptied before the device is removed from the facade and destroyed, so
        // cached samples are released while their device is still installed.
        cache()->Clear();
        cache()->SetPath("");
        facade()->SetImplementation(nullptr);
        device_.reset();
        loader()->Clear();
        // Puts back a file system source built with no root, so later tests load files through a
        // source again instead of through this deleted folder.
        loader()->AddSource(core::ptr<io::Loader::Source>(new io::FileSystemSource()));
        fs::remove_all(root_);
    }

    static io::Loader* loader() { return core::Singleton<io::Loader>::Instance(); }
    static audio::Device* facade() { return core::Singleton<audio::Device>::Instance(); }
    static audio::SampleManager* cache() { return core::Singleton<audio::SampleManager>::Instance(); }

    fs::path root_;
    std::unique_ptr<audio::DeviceBASS> device_;
};

TEST_F(SampleManagerTest, LoadsFromTheFolderOnceAndSharesTheSample)
{
    test_support::LogCapture log;
    core::ptr<audio::ISample> first = cache()->Get("click.wav");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Loading sample click.wav", "LOAD: data/sfx/click.wav"}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(facade()->IsPlaying(facade()->PlaySample(first, 1.0f, true)));  // looped: cannot end first

    log.Clear();
    // A second Get of the same name returns the cached object and logs nothing, not even a load
    // line.
    EXPECT_EQ(cache()->Get("click.wav").get(), first.get());
    EXPECT_TRUE(log.Lines().empty());

    cache()->Clear();
    core::ptr<audio::ISample> again = cache()->Get("click.wav");
    EXPECT_TRUE(log.Contains("Loading sample click.wav"));
    // The test still holds the first sample, so the reload after Clear must be a different object.
    EXPECT_NE(again.get(), first.get());
}

TEST_F(SampleManagerTest, AMissingFileIsASilentSampleKeptLikeAnyOther)
{
    test_support::LogCapture log;
    core::ptr<audio::ISample> missing = cache()->Get("none.wav");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Loading sample none.wav", "LOAD: data/sfx/none.wav"}));
    ASSERT_TRUE(missing);
    // The missing file gives a non-null sample that plays without error but is never reported as
    // playing.
    EXPECT_FALSE(facade()->IsPlaying(facade()->PlaySample(missing, 1.0f, false)));

    log.Clear();
    EXPECT_EQ(cache()->Get("none.wav").get(), missing.get());
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
