/*
 * Tests of the BASS-compatible audio layer. The Bass fixture opens device 1 at 44100 Hz before
 * each test and closes it after. Its helpers load in-memory WAV tones from MakeToneWav and start
 * playbacks. The tests check what the public calls answer, and check the internal mixer state
 * through bass_probe. Timed checks poll BASS_ChannelIsActive rather than trusting a fixed sleep.
 * The BassDevice tests open devices themselves and steer which one opens through environment
 * variables held by ScopedEnv.
 */
#include "compat/bass/bass.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "compat/bass/bass_probe.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wav_fixture.h"

namespace {

using test_support::kLongToneMs;
using test_support::MakeToneWav;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits up to a limit for a channel to reach a state; the dummy driver mixes in real time.
bool WaitFor(DWORD channel, DWORD state, int limitMs = 20000)
{
    // Polls every 10 ms, so the default limit allows about 2000 polls. The check after the loop
    // catches a state reached during the last sleep.
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (BASS_ChannelIsActive(channel) == state)
            return true;
        SleepMs(10);
    }
    return BASS_ChannelIsActive(channel) == state;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    // The old value is copied at once because a later setenv may overwrite the string getenv
    // returned. had_ tells an unset variable apart from an empty one.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the caller's pointer is kept, so the name must outlive the object; every use here
    // passes a string literal.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class Bass : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr)); }
    void TearDown() override
    {
        BASS_Free();
        // The global volumes go back to 100 after every test, so a test that changes them, as the
        // master-volume one does, leaves the next one at full scale.
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    }

    // Loads from memory at offset 0. max caps how many playbacks of the sample may sound at once,
    // and a result of 0 means the bytes were refused.
    HSAMPLE Load(const std::vector<uint8_t>& wav, DWORD max = 10)
    {
        return BASS_SampleLoad(true, wav.data(), 0, DWORD(wav.size()), max, 0);
    }

    // Loop and volume are set before BASS_ChannelPlay, which LoopAndVolumeAreTakenBeforeTheStart
    // relies on. The loop bit is OR-ed into the current flags so that the other flags stay. A
    // volume of -1 leaves the channel's own volume alone.
    HCHANNEL Start(HSAMPLE sample, bool loop = false, int volume = -1)
    {
        HCHANNEL ch = BASS_SampleGetChannel(sample, false);
        if (loop) {
            BASS_CHANNELINFO info{};
            BASS_ChannelGetInfo(ch, &info);
            BASS_ChannelSetFlags(ch, info.flags | BASS_SAMPLE_LOOP);
        }
        if (volume >= 0)
            BASS_ChannelSetAttributes(ch, 0, volume, -101);
        BASS_ChannelPlay(ch, false);
        return ch;
    }
};

// After a stop, the old handle must stay dead. It is refused by play, and its volume change of 10
// and its second stop leave playback b at volume 100, mixer 128.
TEST_F(Bass, ChannelHandlesNameOnePlaybackEach)
{
    HSAMPLE s = Load(MakeToneWav(500));
    ASSERT_NE(s, 0u);
    HCHANNEL a = Start(s, true, 100);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_ChannelStop(a));
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);

    // The next playback may land on the same mixer channel, but the stale handle cannot reach it.
    HCHANNEL b = Start(s, true, 100);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    BASS_ChannelSetAttributes(a, 0, 10, -101);
    EXPECT_FALSE(BASS_ChannelPlay(a, true));
    BASS_ChannelStop(a);
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(bass_probe::Volume(b), 100);
    // The mixer scale runs to 128: volume 100 maps to 128, volume 50 to 64 and volume 25 to 32,
    // that is volume * 128 / 100.
    EXPECT_EQ(bass_probe::MixerVolume(b), 128);
}

TEST_F(Bass, LoopAndVolumeAreTakenBeforeTheStart)
{
    HSAMPLE s = Load(MakeToneWav(40));
    HCHANNEL looping = Start(s, true, 50);
    HCHANNEL held = Start(Load(MakeToneWav(kLongToneMs)), false, 25);
    EXPECT_EQ(bass_probe::MixerVolume(looping), 64);
    EXPECT_EQ(bass_probe::MixerVolume(held), 32);
    BASS_ChannelStop(held);

    HCHANNEL once = Start(s, false, 25);
    // The same 40 ms tone ends on its own without the loop flag while the looping playback goes
    // on, so the flag took effect.
    EXPECT_TRUE(WaitFor(once, BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ChannelIsActive(looping), BASS_ACTIVE_PLAYING);
    EXPECT_FALSE(BASS_ChannelPlay(once, false));  // an ended playback does not come back
}

TEST_F(Bass, GlobalVolumesAndTheMasterScaleTheMixer)
{
    // The maximum volume is fixed at 100. Any setting above it is refused; DWORD(-50) wraps to a
    // huge value and is refused as well.
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_MAXVOL), 100u);
    EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_MAXVOL, 50));
    EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 101));
    EXPECT_FALSE(BASS_SetVolume(DWORD(-50)));

    std::vector<uint8_t> wav = MakeToneWav(300);
    HCHANNEL ch = Start(Load(wav), true, 100);
    HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), BASS_SAMPLE_LOOP);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 0, 50, -101));
    ASSERT_TRUE(BASS_ChannelPlay(stream, true));

    // Expected mix = 128 * master/100 * global/100 * channel/100. For example, 50/100/50 gives the
    // sample 128*0.5 = 64, and gives the stream at channel volume 50 the value 128*0.5*0.5*0.5 =
    // 16.
    struct Case
    {
        DWORD master, sample, stream;
        int sampleMix, streamMix;
    } cases[] = {
        {100, 100, 100, 128, 64},
        {100, 50, 100, 64, 64},
        {50, 100, 50, 64, 16},
        {0, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << "/" << c.sample << "/" << c.stream);
        ASSERT_TRUE(BASS_SetVolume(c.master));
        ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, c.sample));
        ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, c.stream));
        EXPECT_EQ(BASS_GetVolume(), c.master);
        EXPECT_EQ(bass_probe::MixerVolume(ch), c.sampleMix);
        EXPECT_EQ(bass_probe::MixerVolume(stream), c.streamMix);
    }
}

// With a maximum of 2, a third channel request returns 0 while two are playing. Stopping one frees
// its slot for a new start.
TEST_F(Bass, ASampleSoundsAtMostItsMaximumAtOnce)
{
    HSAMPLE s = Load(MakeToneWav(300), 2);
    HCHANNEL a = Start(s, true);
    HCHANNEL b = Start(s, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(BASS_SampleGetChannel(s, false), 0u);
    BASS_ChannelStop(a);
    EXPECT_NE(Start(s, true), 0u);
}

// A pause also holds playbacks started after it. The 300 ms stream, held for 400 ms, is still
// paused rather than ended, and only ends once BASS_Start resumes mixing.
TEST_F(Bass, PauseHoldsEveryChannelIncludingNewOnes)
{
    // The channels that must still sound after the pause are long; the short stream shows
    // that a paused channel does not advance past its end.
    HSAMPLE longTone = Load(MakeToneWav(kLongToneMs));
    std::vector<uint8_t> wav = MakeToneWav(300);
    HCHANNEL before = Start(longTone);
    ASSERT_TRUE(BASS_Pause());
    HCHANNEL during = Start(longTone);
    HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    BASS_ChannelPlay(stream, true);
    SleepMs(400);  // longer than the stream
    EXPECT_EQ(BASS_ChannelIsActive(before), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(BASS_ChannelIsActive(during), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);

    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelIsActive(before), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(BASS_ChannelIsActive(during), BASS_ACTIVE_PLAYING);
    // The channel started during the pause was started without a volume, so 128 shows it sounds at
    // full default scale after resuming.
    EXPECT_EQ(bass_probe::MixerVolume(during), 128);
    EXPECT_TRUE(WaitFor(stream, BASS_ACTIVE_STOPPED));
    BASS_ChannelStop(before);
    BASS_ChannelStop(during);
}

// A stop during the pause wins over the later BASS_Start. The probe then reports -1 for the
// handle, not a mixer volume.
TEST_F(Bass, AChannelStoppedWhilePausedNeverStarts)
{
    HSAMPLE s = Load(MakeToneWav(300));
    ASSERT_TRUE(BASS_Pause());
    HCHANNEL ch = Start(s);
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_PAUSED);
    ASSERT_TRUE(BASS_ChannelStop(ch));
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(bass_probe::MixerVolume(ch), -1);
}

// Streams share a single music slot: playing the second stops the first, and BASS_StreamFree stops
// what it frees. Music loaded with BASS_MUSIC_LOOP is still playing after 400 ms of a 300 ms tone.
// It must be freed with BASS_MusicFree, not BASS_StreamFree, and cannot be played afterwards.
TEST_F(Bass, StreamsAndMusicPlayInTheMusicSlot)
{
    std::vector<uint8_t> wav = MakeToneWav(300);
    HSTREAM first = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    HSTREAM second = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    HMUSIC music = BASS_MusicLoad(true, wav.data(), 0, DWORD(wav.size()), BASS_MUSIC_LOOP, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(music, 0u);

    ASSERT_TRUE(BASS_ChannelPlay(first, true));
    EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(BASS_ChannelPlay(second, true));
    EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(second), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_StreamFree(second));
    EXPECT_EQ(BASS_ChannelIsActive(second), BASS_ACTIVE_STOPPED);

    // Tracker music keeps its own copy: the caller's bytes may go at once.
    wav.assign(wav.size(), 0xEE);
    ASSERT_TRUE(BASS_ChannelPlay(music, false));
    SleepMs(400);
    EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);  // loops
    EXPECT_FALSE(BASS_StreamFree(music));
    EXPECT_TRUE(BASS_MusicFree(music));
    EXPECT_FALSE(BASS_ChannelPlay(music, true));
}

// Covers 200 bytes of filler, a WAV cut to its first 30 bytes and a null pointer. Each gives
// handle 0, and handle 0 can neither play nor report anything but stopped.
TEST_F(Bass, UndecodableDataGivesNoHandle)
{
    const std::vector<uint8_t> junk(200, 0x5A);
    const std::vector<uint8_t> truncated = [] {
        std::vector<uint8_t> w = MakeToneWav(100);
        w.resize(30);
        return w;
    }();
    for (const auto* bytes : {&junk, &truncated}) {
        EXPECT_EQ(BASS_SampleLoad(true, bytes->data(), 0, DWORD(bytes->size()), 10, 0), 0u);
        EXPECT_EQ(BASS_StreamCreateFile(true, bytes->data(), 0, bytes->size(), 0), 0u);
    }
    EXPECT_EQ(BASS_SampleLoad(true, nullptr, 0, 0, 10, 0), 0u);
    EXPECT_FALSE(BASS_ChannelPlay(0, true));
    EXPECT_EQ(BASS_ChannelIsActive(0), BASS_ACTIVE_STOPPED);
}

// Five 20 ms playbacks are started, and the wait covers the last one. Starting one more prunes the
// ended records, so the probe counts only the new playback.
TEST_F(Bass, EndedPlaybacksAreForgottenAsNewOnesStart)
{
    HSAMPLE s = Load(MakeToneWav(20));
    HCHANNEL last = 0;
    for (int i = 0; i < 5; ++i)
        last = Start(s);
    ASSERT_TRUE(WaitFor(last, BASS_ACTIVE_STOPPED));
    Start(s);
    EXPECT_EQ(bass_probe::ChannelRecords(), 1u);
    EXPECT_EQ(BASS_ChannelIsActive(last), BASS_ACTIVE_STOPPED);
}

// With ORU_BASS_NO_DEVICE set, device 1 fails and device 0 opens silent. A second open fails, and
// every call succeeds while playbacks report stopped at once. The second BASS_Free fails because
// nothing is open any more.
TEST(BassDevice, RefusedDeviceLeavesTheSilentDeviceThatAcceptsEverything)
{
    ScopedEnv refuse("ORU_BASS_NO_DEVICE", "1");
    ASSERT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(bass_probe::Silent());
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));  // already open

    std::vector<uint8_t> wav = MakeToneWav(200);
    HSAMPLE s = BASS_SampleLoad(true, wav.data(), 0, DWORD(wav.size()), 10, 0);
    ASSERT_NE(s, 0u);
    HCHANNEL ch = BASS_SampleGetChannel(s, false);
    EXPECT_TRUE(BASS_ChannelSetAttributes(ch, 0, 50, -101));
    EXPECT_TRUE(BASS_ChannelPlay(ch, false));
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_STOPPED);
    HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    EXPECT_TRUE(BASS_ChannelPlay(stream, true));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(BASS_SetVolume(30));
    EXPECT_TRUE(BASS_Pause());
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_SampleFree(s));
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
}

// Three Ogg pages of ten bytes each of the stream with that serial number,
// the last one ending the stream: only their framing, which is all the
// check reads.
std::vector<uint8_t> OggPages(uint8_t serial = 1)
{
    // Each page follows the Ogg page header layout: "OggS", version 0, header-type flags, an
    // 8-byte granule of zeros, a little-endian serial, a little-endian page number, a zero
    // checksum and one segment. That makes 27 + 1 + 10 = 38 bytes per page and 114 per file.
    std::vector<uint8_t> file;
    for (int page = 0; page < 3; ++page) {
        // 0x02 marks the first page of a stream and 0x04 its last.
        const uint8_t flags = page == 0 ? 0x02 : page == 2 ? 0x04 : 0x00;
        const uint8_t header[27] = {'O', 'g', 'g', 'S', 0, flags, 0, 0, 0, 0, 0, 0, 0, 0, serial, 0, 0, 0,
                                    uint8_t(page), 0, 0, 0, 0, 0, 0, 0, 1};
        file.insert(file.end(), header, header + 27);
        file.push_back(10);   // one segment of ten bytes
        file.insert(file.end(), 10, uint8_t(0x30 + page));
    }
    return file;
}

// The silent device decodes nothing, so what it refuses is the framing: an
// Ogg file that stops before the page that ends its stream. A chained file
// (two whole streams back to back) ends with its last stream.
TEST(BassDevice, AnOggFileThatStopsBeforeItsLastPageIsRefused)
{
    ScopedEnv refuse("ORU_BASS_NO_DEVICE", "1");
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    const std::vector<uint8_t> whole = OggPages();
    std::vector<uint8_t> trailing = whole;
    trailing.insert(trailing.end(), 40, uint8_t(0x5A));
    // 114 * 4 / 10 = 45 bytes: the first page plus 7 bytes of the second, followed by 40 filler
    // bytes.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() * 4 / 10));
    cut.insert(cut.end(), 40, uint8_t(0x5A));
    // 76 bytes end exactly after page two, so the page carrying 0x04 is absent.
    const std::vector<uint8_t> twoPages(whole.begin(), whole.begin() + 2 * 38);
    std::vector<uint8_t> chained = whole;
    const std::vector<uint8_t> next = OggPages(2);
    chained.insert(chained.end(), next.begin(), next.end());
    // 114 + 76 = 190 bytes: the whole first stream, then two pages of stream 2 without its final
    // page.
    const std::vector<uint8_t> chainCut(chained.begin(), chained.begin() + long(whole.size() + 2 * 38));
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool loads;
    } cases[] = {{"whole", &whole, true},
                 {"bytes after the end", &trailing, true},
                 {"two streams back to back", &chained, true},
                 {"cut, then garbage", &cut, false},
                 {"cut at a page end", &twoPages, false},
                 {"two streams, the second cut at a page end", &chainCut, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t>& b = *c.bytes;
        // The sample, stream and music loaders must all accept or refuse the same bytes.
        EXPECT_EQ(BASS_SampleLoad(true, b.data(), 0, DWORD(b.size()), 10, 0) != 0, c.loads);
        EXPECT_EQ(BASS_StreamCreateFile(true, b.data(), 0, b.size(), 0) != 0, c.loads);
        EXPECT_EQ(BASS_MusicLoad(true, b.data(), 0, DWORD(b.size()), 0, 0) != 0, c.loads);
    }
    EXPECT_TRUE(BASS_Free());
}

// An unknown SDL driver makes devices 1 and 2 fail without falling back to the silent device.
// Since nothing opened, BASS_Free fails too.
TEST(BassDevice, AMissingAudioDriverFailsTheDefaultDevice)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(2, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Free());
}

// The disk driver writes the mixed output to the named file. The inner scope closes the device and
// restores both variables before the file is read.
TEST(BassDevice, SoundReachesTheDiskDriverOutput)
{
    const test_support::ScratchFolder folder;
    const std::string path = (folder.Path() / "disk.raw").string();
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
        ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
        std::vector<uint8_t> wav = MakeToneWav(150, 440.0, 0.8);
        HSAMPLE s = BASS_SampleLoad(true, wav.data(), 0, DWORD(wav.size()), 10, 0);
        HCHANNEL ch = BASS_SampleGetChannel(s, false);
        ASSERT_TRUE(BASS_ChannelPlay(ch, false));
        EXPECT_TRUE(WaitFor(ch, BASS_ACTIVE_STOPPED));
        SleepMs(100);
        BASS_Free();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(raw.size(), 1000u);
    int loud = 0;
    // Reads the output as little-endian signed 16-bit samples and counts those beyond ±8000.
    // Silence or a near-silent mix would leave the count near zero.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const int16_t v = int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8));
        if (v > 8000 || v < -8000)
            ++loud;
    }
    EXPECT_GT(loud, 1000);
}

}  // namespace
