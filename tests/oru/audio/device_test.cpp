/*
 * Tests the audio::Device singleton facade over a pluggable IDevice. RecordingDevice logs the
 * calls the facade passes on into a vector owned by the test. With no implementation set, the
 * facade answers neutrally: zero volumes, id 0, null streams, false. Once one is set, the facade
 * tracks the current music stream. It stops that stream when it is replaced or when an empty
 * stream is played, and it skips a repeated PlayMusicByName of the same name. Destroying the
 * singleton stops the music, releases it, then deletes the device it owns. SetUp and TearDown both
 * destroy the singleton, so every test starts without an implementation.
 */
#include "oru/audio/device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oru/core/functor_registry.h"

namespace {

// Adds "released" to the log when destroyed, but only if it was given a log.
struct FakeStream : audio::IStream
{
    FakeStream() = default;
    explicit FakeStream(std::vector<std::string>* calls) : calls_(calls) {}
    ~FakeStream() override
    {
        if (calls_)
            calls_->push_back("released");
    }
    std::vector<std::string>* calls_ = nullptr;
};

// Records what the facade passes on.
class RecordingDevice : public audio::IDevice
{
public:
    explicit RecordingDevice(std::vector<std::string>* calls) : calls_(calls) {}
    // Logs "deleted" so tests can see when the facade deletes its device.
    ~RecordingDevice() override { calls_->push_back("deleted"); }

    void SetVolume(float) override { calls_->push_back("SetVolume"); }
    float GetVolume() override { return 0.5f; }
    void SetSampleVolume(float) override {}
    float GetSampleVolume() override { return 0.5f; }
    void SetStreamVolume(float) override {}
    float GetStreamVolume() override { return 0.5f; }
    void SetMusicVolume(float) override {}
    float GetMusicVolume() override { return 0.5f; }
    void Update() override {}
    core::ptr<audio::ISample> CreateSample(const core::ptr<io::IStream>&) override { return {}; }
    core::ptr<audio::IStream> CreateStream(const core::ptr<io::IStream>&) override
    {
        calls_->push_back("CreateStream");
        // The stream returned here has no log, so its release is never recorded.
        return core::ptr<audio::IStream>(new FakeStream);
    }
    core::ptr<audio::IMusic> CreateMusic(const core::ptr<io::IStream>&) override { return {}; }
    // The 7 shows which device answered the call.
    int PlaySample(const core::ptr<audio::ISample>&, float, bool) override { return 7; }
    void StopChannel(int) override {}
    void SetChannelVolume(int, float) override {}
    bool PlayStream(const core::ptr<audio::IStream>&, bool) override
    {
        calls_->push_back("PlayStream");
        return true;
    }
    void StopStream(const core::ptr<audio::IStream>&) override { calls_->push_back("StopStream"); }
    void PlayMusic(const core::ptr<audio::IMusic>&, bool) override {}
    void StopMusic(const core::ptr<audio::IMusic>&) override {}
    void Pause(bool) override {}

private:
    std::vector<std::string>* calls_;
};

class DeviceFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override { core::Singleton<audio::Device>::Destroy(); }
    void TearDown() override { core::Singleton<audio::Device>::Destroy(); }
    audio::Device* Facade() { return core::Singleton<audio::Device>::Instance(); }

    // Outlives the device that the facade deletes in TearDown.
    std::vector<std::string> calls;
};

// None of these calls reaches a device, and a name that matches no file is accepted without
// effect.
TEST_F(DeviceFacadeTest, WithoutADeviceEverythingIsSilentAndNeutral)
{
    EXPECT_EQ(Facade()->GetVolume(), 0.0f);
    EXPECT_EQ(Facade()->GetSampleVolume(), 0.0f);
    EXPECT_EQ(Facade()->GetStreamVolume(), 0.0f);
    EXPECT_EQ(Facade()->GetMusicVolume(), 0.0f);
    EXPECT_EQ(Facade()->PlaySample(core::ptr<audio::ISample>(), 1.0f, false), 0);
    EXPECT_FALSE(Facade()->IsPlaying(1));
    EXPECT_FALSE(Facade()->CreateStream(core::ptr<io::IStream>()));
    EXPECT_FALSE(Facade()->PlayStream(core::ptr<audio::IStream>(new FakeStream), true));
    Facade()->PlayMusicByName("data/music/none.ogg", true);
}

// Playing an empty stream stops the current music and answers false. The stopped stream stays
// current, so the next PlayStream stops it again before playing.
TEST_F(DeviceFacadeTest, EmptyStreamStopsTheMusicAndAnswersFalse)
{
    Facade()->SetImplementation(new RecordingDevice(&calls));
    EXPECT_TRUE(Facade()->PlayStream(core::ptr<audio::IStream>(new FakeStream), true));
    EXPECT_FALSE(Facade()->PlayStream(core::ptr<audio::IStream>(), true));
    EXPECT_EQ(calls, (std::vector<std::string>{"PlayStream", "StopStream"}));
    // The stopped stream is still the current music and is stopped again.
    Facade()->PlayStream(core::ptr<audio::IStream>(new FakeStream), true);
    EXPECT_EQ(calls.back(), "PlayStream");
    EXPECT_EQ(calls[calls.size() - 2], "StopStream");
}

// The recording device ignores its input, so a missing file still gives a stream that plays. A
// repeat of the same name makes no call at all. A new name creates its stream and stops the old
// one before playing.
TEST_F(DeviceFacadeTest, MusicByNameStartsOnceEvenWhenTheFileIsMissing)
{
    Facade()->SetImplementation(new RecordingDevice(&calls));
    Facade()->PlayMusicByName("data/music/missing.ogg", true);
    size_t after = calls.size();
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateStream", "PlayStream"}));
    Facade()->PlayMusicByName("data/music/missing.ogg", true);
    EXPECT_EQ(calls.size(), after);
    Facade()->PlayMusicByName("data/music/other.ogg", false);
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateStream", "PlayStream", "CreateStream", "StopStream",
                                               "PlayStream"}));
}

// Replacing an implementation does not delete the old one; the facade deletes only the one it
// holds when destroyed.
TEST_F(DeviceFacadeTest, ReplacedDeviceIsKeptAndTheLastOneDeletedAtTheEnd)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    RecordingDevice kept(&first);
    Facade()->SetImplementation(&kept);
    Facade()->SetImplementation(new RecordingDevice(&second));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(Facade()->PlaySample(core::ptr<audio::ISample>(), 1.0f, false), 7);
    core::Singleton<audio::Device>::Destroy();
    EXPECT_EQ(second, std::vector<std::string>{"deleted"});
    first.clear();
}

// On destruction the current music is stopped and its stream released before the device is
// deleted.
TEST_F(DeviceFacadeTest, MusicIsStoppedAndReleasedBeforeTheDeviceCloses)
{
    Facade()->SetImplementation(new RecordingDevice(&calls));
    Facade()->PlayStream(core::ptr<audio::IStream>(new FakeStream(&calls)), true);
    calls.clear();
    core::Singleton<audio::Device>::Destroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"StopStream", "released", "deleted"}));
}

// Creating the facade registers "set_volume" with the FunctorRegistry, so Parse accepts the
// command.
TEST_F(DeviceFacadeTest, FacadeRegistersTheVolumeCommand)
{
    Facade();
    EXPECT_TRUE(core::Singleton<core::FunctorRegistry>::Instance()->Parse("set_volume"));
}

} // namespace
