/*
 * Exercises DeviceBASS on the real BASS library with real-time mixing. bass_probe reports whether
 * the device went silent and lets the tests read a channel's volume. The fixture makes one device
 * and two tone samples, a long one and a 30 ms one, for each test. The tests cover play ids,
 * per-channel and global volumes, looping, pausing and the pruning of ended ids, and streams
 * keeping their own data. They also cover input that cannot be decoded and running with no output.
 * TearDown restores BASS's process-wide sample and stream volumes to 100 so the next test starts
 * from full volume.
 */
#include "oru/audio/device_bass.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "compat/bass/bass_probe.h"
#include "oru/io/memory_stream.h"
#include "tests/support/log_capture.h"
#include "tests/support/wav_fixture.h"

namespace {

using audio::DeviceBASS;
using test_support::MakeToneWav;

core::ptr<io::IStream> Bytes(const std::vector<uint8_t>& bytes)
{
    return core::ptr<io::IStream>(new io::MemoryStream(std::string(bytes.begin(), bytes.end())));
}

// Waits until the id stops playing; the dummy driver mixes in real time.
bool WaitUntilSilent(DeviceBASS& device, int id, int limitMs = 20000)
{
    // Polls every 10 ms, so the default limit allows about 2000 checks. The result is true only if
    // the id really stopped.
    for (int waited = 0; waited < limitMs && device.IsPlaying(id); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !device.IsPlaying(id);
}

class DeviceBASSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = std::make_unique<DeviceBASS>();
        // These tests need a real output; in silent mode nothing plays and the IsPlaying checks
        // would fail.
        ASSERT_FALSE(bass_probe::Silent());
        long_ = device_->CreateSample(Bytes(MakeToneWav(test_support::kLongToneMs)));
        short_ = device_->CreateSample(Bytes(MakeToneWav(30)));
    }
    void TearDown() override
    {
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        long_ = nullptr;
        short_ = nullptr;
        device_.reset();
    }

    std::unique_ptr<DeviceBASS> device_;
    core::ptr<audio::ISample> long_;
    core::ptr<audio::ISample> short_;
};

// Ids are never reused: stopping 1 does not free it, so the next play gets 3.
TEST_F(DeviceBASSTest, IdsCountUpAndStoppingOneLeavesTheOthers)
{
    EXPECT_EQ(device_->PlaySample(long_, -1, true), 0);
    EXPECT_EQ(device_->PlaySample(long_, -1, true), 1);
    EXPECT_EQ(device_->PlaySample(long_, -1, true), 2);
    device_->StopChannel(1);
    EXPECT_EQ(device_->PlaySample(long_, -1, true), 3);

    EXPECT_FALSE(device_->IsPlaying(1));
    for (int id : {0, 2, 3})
        EXPECT_TRUE(device_->IsPlaying(id)) << id;
    // Id 1 was already stopped and 99 was never issued; stopping or setting the volume of an
    // unknown id must not fail.
    device_->StopChannel(1);  // unknown ids are ignored
    device_->SetChannelVolume(99, 0.5f);
    EXPECT_FALSE(device_->IsPlaying(99));
}

// A volume is a fraction scaled to 100 and truncated, so 0.333 becomes 33. A negative value or NaN
// keeps the sample's own volume, which is 100 for these tones. Anything above 1 is capped at 100.
TEST_F(DeviceBASSTest, ChannelVolumesAreFractionsOfTheMaximum)
{
    struct Case
    {
        float volume;
        int expected;
    } cases[] = {
        {-1.0f, 100},  // the sample's own volume
        {std::numeric_limits<float>::quiet_NaN(), 100},
        {0.5f, 50},
        {0.333f, 33},
        {0.0f, 0},
        {1.5f, 100},
    };
    for (const Case& c : cases) {
        device_->PlaySample(long_, c.volume, false);
        EXPECT_EQ(bass_probe::Volume(bass_probe::LastChannel()), c.expected) << c.volume;
    }

    const int id = device_->PlaySample(long_, 0.5f, true);
    const DWORD channel = bass_probe::LastChannel();
    device_->SetChannelVolume(id, 0.25f);
    EXPECT_EQ(bass_probe::Volume(channel), 25);
    // Unlike PlaySample, SetChannelVolume gives a negative value no special meaning; it is clamped
    // to 0.
    device_->SetChannelVolume(id, -3.0f);
    EXPECT_EQ(bass_probe::Volume(channel), 0);
}

// Global volumes are clamped to 0..1, and a NaN master volume reads back as 0. Music and stream
// volume are one value, so setting either changes what the other returns.
TEST_F(DeviceBASSTest, GlobalVolumesAreClampedAndMusicIsTheStreamVolume)
{
    device_->SetSampleVolume(-0.5f);
    EXPECT_FLOAT_EQ(device_->GetSampleVolume(), 0.0f);
    device_->SetStreamVolume(-0.5f);
    EXPECT_FLOAT_EQ(device_->GetStreamVolume(), 0.0f);
    device_->SetStreamVolume(7.0f);
    EXPECT_FLOAT_EQ(device_->GetStreamVolume(), 1.0f);
    device_->SetMusicVolume(0.4f);
    EXPECT_NEAR(device_->GetStreamVolume(), 0.4f, 1e-6);
    device_->SetStreamVolume(0.6f);
    EXPECT_NEAR(device_->GetMusicVolume(), 0.6f, 1e-6);

    device_->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(device_->GetVolume(), 0.25f);
    device_->SetVolume(2.0f);
    EXPECT_FLOAT_EQ(device_->GetVolume(), 1.0f);
    device_->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(device_->GetVolume(), 0.0f);
}

// The 30 ms tone ends quickly when played once, while the two loops go on. The ended id is still
// counted until the next play.
TEST_F(DeviceBASSTest, LoopingSamplesOutliveTheirLengthAndEndedIdsAreForgotten)
{
    const int loopA = device_->PlaySample(short_, 1.0f, true);
    const int loopB = device_->PlaySample(short_, 1.0f, true);
    const int once = device_->PlaySample(short_, 1.0f, false);
    EXPECT_NE(loopA, loopB);
    ASSERT_TRUE(WaitUntilSilent(*device_, once));
    EXPECT_TRUE(device_->IsPlaying(loopA));
    EXPECT_TRUE(device_->IsPlaying(loopB));
    EXPECT_EQ(device_->KnownIds(), 3u);

    device_->Pause(true);
    EXPECT_FALSE(device_->IsPlaying(loopA));
    // Playing a new sample drops the ended id and adds the new one, so the count stays at 3.
    // Paused loops are kept.
    const int next = device_->PlaySample(long_, 1.0f, false);
    EXPECT_EQ(device_->KnownIds(), 3u);  // the ended id went, the paused loops stayed
    EXPECT_FALSE(device_->IsPlaying(once));
    device_->Pause(false);
    EXPECT_TRUE(device_->IsPlaying(loopA));
    EXPECT_TRUE(device_->IsPlaying(next));
    device_->StopChannel(loopA);
    EXPECT_TRUE(device_->IsPlaying(loopB));
}

// The source stream is dropped right after CreateStream and playback still works, so the device
// holds its own copy. The 200 ms tone is still playing after 300 ms only because it loops.
TEST_F(DeviceBASSTest, StreamsPlayFromTheirOwnCopy)
{
    std::vector<uint8_t> wav = MakeToneWav(200);
    core::ptr<io::IStream> source = Bytes(wav);
    core::ptr<audio::IStream> stream = device_->CreateStream(source);
    source = nullptr;  // the device's object keeps what it needs
    const HSTREAM handle = dynamic_cast<audio::StreamBASS&>(*stream).GetHandle();
    ASSERT_TRUE(device_->PlayStream(stream, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_PLAYING);  // looped past its end
    EXPECT_TRUE(device_->PlayStream(stream, false));
    // Waits up to 20 s, polling every 10 ms, for the non-looping play to finish.
    for (int waited = 0; waited < 20000 && BASS_ChannelIsActive(handle) != BASS_ACTIVE_STOPPED; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_STOPPED);  // played once
    EXPECT_TRUE(device_->PlayStream(stream, false));
    stream = nullptr;  // released while playing: the mixer lets go of the copy first

    core::ptr<audio::IStream> second = device_->CreateStream(Bytes(wav));
    EXPECT_TRUE(device_->PlayStream(second, false));
    device_->StopStream(second);

    core::ptr<audio::IMusic> music = device_->CreateMusic(Bytes(wav));
    device_->PlayMusic(music, true);
    device_->StopMusic(music);

    // Music still held when the device closes has already let go of BASS.
    EXPECT_TRUE(device_->PlayStream(second, true));
    const HSTREAM playing = dynamic_cast<audio::StreamBASS&>(*second).GetHandle();
    EXPECT_EQ(BASS_ChannelIsActive(playing), BASS_ACTIVE_PLAYING);
    // Closing the device sets the handle of a stream still held by the test to 0.
    device_.reset();
    EXPECT_EQ(dynamic_cast<audio::StreamBASS&>(*second).GetHandle(), 0u);
}

// Null input and 64 bytes that are not audio both still give non-null objects. Those objects never
// play: the id is not playing and PlayStream answers false.
TEST_F(DeviceBASSTest, NothingToDecodeGivesObjectsThatPlayNothing)
{
    const std::vector<uint8_t> junk(64, 0x42);
    for (const core::ptr<io::IStream>& input : {core::ptr<io::IStream>(), Bytes(junk)}) {
        core::ptr<audio::ISample> sample = device_->CreateSample(input);
        core::ptr<audio::IStream> stream = device_->CreateStream(input);
        core::ptr<audio::IMusic> music = device_->CreateMusic(input);
        ASSERT_TRUE(sample && stream && music);
        const int id = device_->PlaySample(sample, 1.0f, false);
        EXPECT_FALSE(device_->IsPlaying(id));
        EXPECT_FALSE(device_->PlayStream(stream, true));
        device_->PlayMusic(music, true);
        device_->StopChannel(id);
    }
    EXPECT_FALSE(device_->PlayStream(core::ptr<audio::IStream>(), false));
    device_->PlaySample(core::ptr<audio::ISample>(), 1.0f, false);
}

// An unknown SDL audio driver makes BASS initialisation fail. The device logs the error and
// carries on silently. Ids still count from 0 and the master volume is still stored. The variable
// is then restored, or removed if it was unset.
TEST(DeviceBASSSilent, WithoutAnOutputTheGameGoesOnSilently)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test_support::LogCapture log;
    {
        DeviceBASS device;
        EXPECT_TRUE(log.Contains("Error: Can't initialize BASS device. Using no-sound"));
        EXPECT_TRUE(bass_probe::Silent());

        core::ptr<audio::ISample> sample = device.CreateSample(Bytes(MakeToneWav(100)));
        EXPECT_EQ(device.PlaySample(sample, 0.5f, true), 0);
        EXPECT_EQ(device.PlaySample(sample, -1, false), 1);
        EXPECT_FALSE(device.IsPlaying(0));
        core::ptr<audio::IStream> stream = device.CreateStream(Bytes(MakeToneWav(100)));
        device.PlayStream(stream, true);
        device.SetVolume(0.5f);
        EXPECT_FLOAT_EQ(device.GetVolume(), 0.5f);
        device.Pause(true);
        device.Pause(false);
        device.Update();
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
