/*
 * Exercises SoundEffect against two audio backends placed in the audio::Device singleton facade.
 * The first is the BASS device, for real channel lifetimes. The second is a RecordingDevice that
 * logs plays, stops and volume changes. Each fixture writes WAV tones into a scratch folder,
 * points the SampleManager singleton at data/sfx/, and in TearDown undoes that setup along with
 * the device and time-source settings, because the singletons outlive each test. Sounds are built
 * from XML through SoundEffect::Create and mostly driven through an EffectList, whose updates keep
 * a running sound and drop one that is not running. The volume tests instead move time through a
 * replaced real-time source.
 */
#include "oru/effects/sound_effect.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "oru/audio/device.h"
#include "oru/audio/device_bass.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/clock.h"
#include "oru/core/context.h"
#include "oru/core/value.h"
#include "oru/effects/effect_list.h"
#include "tests/oru/effects/effect_probe.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wav_fixture.h"

namespace {

using effect_test::ParseXml;
using effects::Effect;
using effects::SoundEffect;

// Turns the generated tone's bytes into a string so that ScratchFolder::Put can write it as a
// file.
std::string WavText(int milliseconds)
{
    const std::vector<uint8_t> wav = test_support::MakeToneWav(milliseconds);
    return std::string(wav.begin(), wav.end());
}

// The parsed document is local. The effect is built from its root element and returned in a
// core::ptr.
core::ptr<Effect> SoundFromXml(const std::string& xml)
{
    auto doc = ParseXml(xml);
    return core::ptr<Effect>(SoundEffect::Create(doc->RootElement()));
}

// A dynamic_cast to a reference throws std::bad_cast if the effect is not a SoundEffect, which
// fails the test.
SoundEffect& AsSound(const core::ptr<Effect>& effect)
{
    return dynamic_cast<SoundEffect&>(*effect);
}

// The real device on the dummy audio driver, installed in the sound facade,
// with a short tone and one far longer than any test under data/sfx/.
class SoundEffectTest : public ::testing::Test
{
protected:
    // Files are written before the device is made. The sample path is set so that a sample
    // attribute such as hum.wav resolves under data/sfx/, and clearing the manager first means
    // each test starts with no loaded samples.
    void SetUp() override
    {
        effect_test::RegisterProbe();
        folder.Put("data/sfx/blip.wav", WavText(40));
        folder.Put("data/sfx/hum.wav", WavText(test_support::kLongToneMs));
        device = std::make_unique<audio::DeviceBASS>();
        facade()->SetImplementation(device.get());
        samples()->Clear();
        samples()->SetPath("data/sfx/");
    }
    // The facade drops its pointer to the device before the device is destroyed, so it never holds
    // a freed implementation. The path and samples are reset for later tests.
    void TearDown() override
    {
        samples()->Clear();
        samples()->SetPath("");
        facade()->SetImplementation(nullptr);
        device.reset();
    }

    static audio::Device* facade() { return core::Singleton<audio::Device>::Instance(); }
    static audio::SampleManager* samples() { return core::Singleton<audio::SampleManager>::Instance(); }

    // Updates the list every 10 ms until it is empty or the limit passes.
    static bool UpdateUntilEmpty(effects::EffectList& list, int limitMs)
    {
        // Polls in 10 ms steps. Returns false if the list still holds effects when the limit
        // passes.
        for (int waited = 0; waited < limitMs && list.Count() != 0; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            list.Update();
        }
        return list.Count() == 0;
    }

    test_support::ScratchFolder folder;
    // Owned by the fixture and handed to the facade as a raw pointer, which is why TearDown must
    // clear the facade first.
    std::unique_ptr<audio::DeviceBASS> device;
};

TEST_F(SoundEffectTest, AOneShotSoundLivesWhilePlayingThenLeavesItsList)
{
    effects::EffectList list;
    // Adding the sound to a list starts it, so it has a channel at once.
    core::ptr<Effect> hum = list.Add(SoundFromXml("<sound sample='hum.wav'/>"));
    const int held = AsSound(hum).GetChannel();
    ASSERT_GE(held, 0);
    EXPECT_TRUE(device->IsPlaying(held));
    list.Update();
    EXPECT_EQ(list.Count(), 1u);
    // Dropping the test's handle leaves the list holding the sound. Stopping the channel ends
    // playback, after which an update drops the sound from the list.
    hum.reset();
    device->StopChannel(held);
    EXPECT_TRUE(UpdateUntilEmpty(list, 20000));

    core::ptr<Effect> blip = list.Add(SoundFromXml("<sound sample='blip.wav'/>"));
    const int channel = AsSound(blip).GetChannel();
    ASSERT_GE(channel, 0);
    // The 40 ms blip ends on its own, and a later update removes it from the list.
    EXPECT_TRUE(UpdateUntilEmpty(list, 20000));  // ended by itself
    EXPECT_FALSE(device->IsPlaying(channel));
}

TEST_F(SoundEffectTest, ASilentListNeverPlaysTheSound)
{
    effects::EffectList list;
    // In a silent list, Add does not start the sound, so it has no channel, is not running, and
    // goes at the first update.
    list.SetSilent(true);
    core::ptr<Effect> blip = list.Add(SoundFromXml("<sound sample='blip.wav'/>"));
    EXPECT_EQ(AsSound(blip).GetChannel(), -1);
    EXPECT_FALSE(blip->IsRunning());
    list.Update();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(SoundEffectTest, ALoopingSoundLivesUntilStoppedAndItsChannelStopsWithIt)
{
    effects::EffectList list;
    int channel = -1;
    {
        core::ptr<Effect> hum = list.Add(SoundFromXml("<sound sample='hum.wav' loop='true'/>"));
        channel = AsSound(hum).GetChannel();
        ASSERT_GE(channel, 0);
        // A loop stays in the list across updates while it runs.
        for (int i = 0; i < 3; ++i)
            list.Update();
        EXPECT_EQ(list.Count(), 1u);
        hum->Stop();
        EXPECT_TRUE(device->IsPlaying(channel));  // Stop only clears the flag
    }
    list.Update();  // dropped and destroyed: its channel goes too
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(device->IsPlaying(channel));
}

TEST_F(SoundEffectTest, AStoppedOneShotSoundPlaysOnToItsEnd)
{
    effects::EffectList list;
    int channel = -1;
    {
        core::ptr<Effect> hum = list.Add(SoundFromXml("<sound sample='hum.wav'/>"));
        channel = AsSound(hum).GetChannel();
        // Stop here clears the running flag while the long hum keeps playing.
        hum->Stop();
    }
    list.Update();
    EXPECT_EQ(list.Count(), 1u);  // the device still plays it: running again
    EXPECT_TRUE(device->IsPlaying(channel));
    // The channel is stopped by hand so that the long hum does not play on past this test.
    device->StopChannel(channel);
}

TEST_F(SoundEffectTest, AnEmptySampleHandlePlaysNothing)
{
    effects::EffectList list;
    // With no sample attribute, neither sound gets a channel, and the one-shot goes at the first
    // update.
    core::ptr<Effect> once = list.Add(SoundFromXml("<sound/>"));
    core::ptr<Effect> looped = list.Add(SoundFromXml("<sound loop='yes'/>"));
    EXPECT_EQ(AsSound(once).GetChannel(), -1);
    EXPECT_EQ(AsSound(looped).GetChannel(), -1);
    list.Update();
    EXPECT_EQ(list.Count(), 1u);  // the silent loop stays until stopped
    looped->Stop();
    list.Update();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(SoundEffectTest, AClonePlaysOnItsOwnChannel)
{
    // The original loops at half volume on its own channel.
    core::ptr<Effect> hum = SoundFromXml("<sound sample='hum.wav' loop='1' volume='0.5'/>");
    hum->Start(false);
    const int channel = AsSound(hum).GetChannel();
    core::ptr<Effect> copy(hum->Clone());
    // A clone copies the loop and volume settings, but not the channel or the running state.
    EXPECT_EQ(AsSound(copy).GetChannel(), -1);
    EXPECT_FALSE(copy->IsRunning());
    EXPECT_TRUE(AsSound(copy).IsLooping());
    EXPECT_FLOAT_EQ(AsSound(copy).GetVolume(), 0.5f);
    copy.reset();  // destroying the clone leaves the original's channel alone
    EXPECT_TRUE(device->IsPlaying(channel));
    // CloneWithText also yields a sound with no channel; its text argument changes nothing here.
    std::unique_ptr<Effect> withText(hum->CloneWithText("ignored"));
    EXPECT_EQ(dynamic_cast<SoundEffect*>(withText.get())->GetChannel(), -1);
    // Destroying the looping original stops its channel.
    hum.reset();
    EXPECT_FALSE(device->IsPlaying(channel));
}

TEST_F(SoundEffectTest, ASoundReadsNeitherPositionNorChildren)
{
    // The x, y and child elements are not read, and a sound that was never started is not alive.
    core::ptr<Effect> sound = SoundFromXml("<sound sample='blip.wav' x='10' y='20'><probe/><effect/></sound>");
    EXPECT_EQ(sound->GetPosition(), math::Vector2(0, 0));
    EXPECT_TRUE(sound->GetChildren().empty());
    EXPECT_TRUE(sound->IsSound());
    EXPECT_FALSE(sound->IsAlive());
}

// Records what reaches the device; channels play until the test says not.
class RecordingDevice : public audio::IDevice
{
public:
    // One entry is recorded per PlaySample call, in call order.
    struct Play
    {
        float volume;
        bool loop;
    };
    void SetVolume(float) override {}
    float GetVolume() override { return 1; }
    void SetSampleVolume(float) override {}
    float GetSampleVolume() override { return 1; }
    void SetStreamVolume(float) override {}
    float GetStreamVolume() override { return 1; }
    void SetMusicVolume(float) override {}
    float GetMusicVolume() override { return 1; }
    void Update() override {}
    // Any stream gives a fresh sample, so any sample file that opens yields a usable sample
    // without real audio data.
    core::ptr<audio::ISample> CreateSample(const core::ptr<io::IStream>&) override
    {
        return core::ptr<audio::ISample>(new audio::ISample());
    }
    core::ptr<audio::IStream> CreateStream(const core::ptr<io::IStream>&) override { return {}; }
    core::ptr<audio::IMusic> CreateMusic(const core::ptr<io::IStream>&) override { return {}; }
    // The channel id is the play's index, so the first play is channel 0 and the second is channel
    // 1.
    int PlaySample(const core::ptr<audio::ISample>&, float volume, bool loop) override
    {
        plays.push_back({volume, loop});
        return int(plays.size()) - 1;
    }
    void StopChannel(int id) override { stopped.push_back(id); }
    void SetChannelVolume(int id, float volume) override { volumes.push_back({id, volume}); }
    // Every channel reports the same flag, which stays true unless a test clears it.
    bool IsPlaying(int) override { return playing; }
    bool PlayStream(const core::ptr<audio::IStream>&, bool) override { return false; }
    void StopStream(const core::ptr<audio::IStream>&) override {}
    void PlayMusic(const core::ptr<audio::IMusic>&, bool) override {}
    void StopMusic(const core::ptr<audio::IMusic>&) override {}
    void Pause(bool) override {}

    std::vector<Play> plays;
    std::vector<int> stopped;
    std::vector<std::pair<int, float>> volumes;
    bool playing = true;
};

class SoundVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect_test::RegisterProbe();
        folder.Put("data/sfx/blip.wav", WavText(40));
        core::Singleton<audio::Device>::Instance()->SetImplementation(&recorder);
        samples()->Clear();
        samples()->SetPath("data/sfx/");
        // Real time is read from now, so tests move time by changing now. The previous source is
        // kept so TearDown can restore it.
        previousTime = core::SetRealTimeSource([this] { return now; });
    }
    void TearDown() override
    {
        core::SetRealTimeSource(previousTime);
        samples()->Clear();
        samples()->SetPath("");
        core::Singleton<audio::Device>::Instance()->SetImplementation(nullptr);
    }
    static audio::SampleManager* samples() { return core::Singleton<audio::SampleManager>::Instance(); }
    static core::Context* context() { return core::Singleton<core::Context>::Instance(); }

    test_support::ScratchFolder folder;
    RecordingDevice recorder;
    uint32_t now = 50000;
    core::RealTimeSource previousTime;
};

TEST_F(SoundVolumeTest, FixedVolumeOrTheSamplesOwn)
{
    struct Case
    {
        const char* xml;
        float volume;
        bool loop;
    };
    // A volume attribute passes straight through to PlaySample; without one, -1 reaches the
    // device.
    const Case cases[] = {
        {"<sound sample='blip.wav' volume='0.25'/>", 0.25f, false},
        {"<sound sample='blip.wav'/>", -1.0f, false},
        {"<sound sample='blip.wav' loop='true' volume='0.75'/>", 0.75f, true},
    };
    for (const Case& c : cases) {
        recorder.plays.clear();
        core::ptr<Effect> sound = SoundFromXml(c.xml);
        sound->Start(false);
        ASSERT_EQ(recorder.plays.size(), 1u) << c.xml;
        EXPECT_FLOAT_EQ(recorder.plays[0].volume, c.volume) << c.xml;
        EXPECT_EQ(recorder.plays[0].loop, c.loop) << c.xml;
    }
}

TEST_F(SoundVolumeTest, AKeyedVolumeFollowsTheContextAtMostEvery250ms)
{
    context()->Set("effects_volume_test", Value(0.5f));
    // volume_key names a context entry, and its 0.5 is used instead of the volume attribute's 0.9.
    core::ptr<Effect> sound = SoundFromXml("<sound sample='blip.wav' volume_key='effects_volume_test' volume='0.9'/>");
    sound->Start(false);
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.plays[0].volume, 0.5f);  // the key wins over "volume"

    context()->Set("effects_volume_test", Value(0.2f));
    // UpdateAt gets 0 on every frame, so the re-read of the key is timed by the real-time source,
    // not by the update time. 24 frames of 10 ms, 240 ms in all, are not enough to trigger it.
    for (uint32_t step = 0; step < 24; ++step) {  // 240 ms of frames
        now += 10;
        sound->UpdateAt(0);
    }
    EXPECT_TRUE(recorder.volumes.empty());
    now += 10;  // 250 ms after the start
    sound->UpdateAt(0);
    // At 250 ms, one volume change reaches channel 0, the only channel played, carrying the new
    // value of 0.2.
    ASSERT_EQ(recorder.volumes.size(), 1u);
    EXPECT_EQ(recorder.volumes[0].first, 0);
    EXPECT_FLOAT_EQ(recorder.volumes[0].second, 0.2f);
}

TEST_F(SoundVolumeTest, AnUnknownVolumeKeyPlaysAtZero)
{
    // A key absent from the context gives a play volume of 0.
    core::ptr<Effect> sound = SoundFromXml("<sound sample='blip.wav' volume_key='no_such_key_anywhere'/>");
    sound->Start(false);
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.plays[0].volume, 0.0f);
}

TEST_F(SoundVolumeTest, ARestartedLoopLetsItsEarlierChannelGo)
{
    core::ptr<Effect> sound = SoundFromXml("<sound sample='blip.wav' loop='true'/>");
    // Starting a loop again plays it on a new channel and stops the earlier one, channel 0.
    sound->Start(false);
    sound->Start(false);
    ASSERT_EQ(recorder.plays.size(), 2u);
    EXPECT_EQ(recorder.stopped, std::vector<int>{0});
    // Destroying the sound stops its current channel, channel 1.
    sound.reset();
    EXPECT_EQ(recorder.stopped, (std::vector<int>{0, 1}));
}

} // namespace
