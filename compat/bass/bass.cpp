// The sound layer over SDL2_mixer: samples are decoded chunks on mixer channels, streams and
// music are the mixer's single music slot. One lock guards the tables; the mixer's end-of-channel
// callback runs on the audio thread and touches nothing but the atomic owner of each channel.
#include "compat/bass/bass.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "compat/bass/bass_probe.h"

namespace {

// OpenMixer allocates this many mixer channels; the same number sizes g_owner and bounds the
// search for a free channel.
constexpr int kMixerChannels = 64;
constexpr DWORD kMaxVolume = 100;  // BASS_CONFIG_MAXVOL answers this and cannot be changed
constexpr DWORD kDefaultFreq = 44100;

// None before BASS_Init and after BASS_Free. Silent is device 0, which accepts every call and
// keeps the tables but never touches the mixer. Mixer is a real output.
enum class Output { None, Silent, Mixer };

struct Sample
{
    Mix_Chunk* chunk = nullptr;  // none on the silent device
    DWORD max = 1;               // simultaneous playbacks allowed
    DWORD flags = 0;
};

// One playback of a sample: made by BASS_SampleGetChannel, played at most once.
struct Playback
{
    HSAMPLE sample = 0;
    DWORD flags = 0;
    DWORD volume = kMaxVolume;
    // Stays -1 while the playback waits for paused output or has not been played yet.
    int mixer = -1;  // mixer channel once started
    bool pending = false;  // asked to play while output is paused: starts with the output
    bool done = false;
};

// A stream or a tracker music: both play in the mixer's one music slot.
struct Music
{
    bool tracker = false;
    Mix_Music* music = nullptr;   // none on the silent device
    std::vector<uint8_t> copy;    // the bytes of a tracker music, which the layer keeps itself
    DWORD flags = 0;
    DWORD volume = kMaxVolume;
};

// Every field is read and written only with the mutex held; helpers that take a State are called
// from functions that already hold it.
struct State
{
    std::mutex mutex;
    Output output = Output::None;
    DWORD freq = kDefaultFreq;
    DWORD master = kMaxVolume;
    DWORD sampleVolume = kMaxVolume;
    DWORD streamVolume = kMaxVolume;
    bool paused = false;
    // One counter serves samples, playbacks and musics, so a handle names at most one record.
    // BASS_ChannelPlay relies on this when it looks in playbacks before musics.
    DWORD nextHandle = 1;
    DWORD lastChannel = 0;
    // 0 when the music slot was never started or was halted through this layer.
    DWORD currentMusic = 0;
    std::map<DWORD, Sample> samples;
    std::map<DWORD, Playback> playbacks;
    std::map<DWORD, Music> musics;
};

// Kept for the whole process: the sound device may be closed from exit handlers that run after
// ordinary statics are gone.
State& S()
{
    static State* state = new State;
    return *state;
}

// Which playback owns each mixer channel (0: none). Written by the game thread before a start and
// cleared by the audio thread when the channel ends.
std::array<std::atomic<DWORD>, kMixerChannels> g_owner{};

// The callback only clears the atomic owner. It never needs the mutex, which the game thread may
// be holding while it halts channels.
void SDLCALL OnChannelFinished(int channel)
{
    if (channel >= 0 && channel < kMixerChannels)
        g_owner[channel].store(0);
}

// Handles 0 and up are given out in turn. After the counter wraps past the largest DWORD it
// restarts at 1, because 0 is every call's "no handle" answer.
DWORD NewHandle(State& s)
{
    DWORD h = s.nextHandle++;
    if (s.nextHandle == 0)
        s.nextHandle = 1;
    return h;
}

// Volumes multiply on the 0..100 scale and are rounded to the mixer's 0..128 range. For example,
// volume 33 with global and master at 100 gives 128*33*100*100 = 42,240,000; adding 500,000 and
// dividing by 1,000,000 gives 42.
int MixVolume(const State& s, DWORD volume, DWORD global)
{
    const uint64_t scale = uint64_t(kMaxVolume) * kMaxVolume * kMaxVolume;
    const uint64_t v = uint64_t(MIX_MAX_VOLUME) * volume * global * s.master;
    return int((v + scale / 2) / scale);
}

// A playback is live only while its mixer channel still names it as owner. When the audio thread
// clears the owner, or another playback takes the channel, the playback counts as ended.
bool IsLive(DWORD handle, const Playback& p)
{
    return p.mixer >= 0 && g_owner[p.mixer].load() == handle;
}

// Playing, or waiting for paused output to start again.
bool Sounds(DWORD handle, const Playback& p)
{
    return p.pending || IsLive(handle, p);
}

// Mix_PlayingMusic reports the slot as a whole, so the handle must also be the one this layer last
// started.
bool MusicPlaying(const State& s, DWORD handle)
{
    return s.output == Output::Mixer && handle != 0 && s.currentMusic == handle && Mix_PlayingMusic();
}

void ApplyMusicVolume(State& s)
{
    auto it = s.musics.find(s.currentMusic);
    if (s.output == Output::Mixer && it != s.musics.end())
        Mix_VolumeMusic(MixVolume(s, it->second.volume, s.streamVolume));
}

// Called after a global or master volume changes, so channels already sounding take the new level.
// Playbacks not yet started pick it up in StartPlayback.
void ApplyVolumes(State& s)
{
    if (s.output != Output::Mixer)
        return;
    for (auto& [handle, p] : s.playbacks)
        if (IsLive(handle, p))
            Mix_Volume(p.mixer, MixVolume(s, p.volume, s.sampleVolume));
    ApplyMusicVolume(s);
}

// Forgets playbacks that ended or were stopped, so the table holds only what may still sound.
void Prune(State& s)
{
    for (auto it = s.playbacks.begin(); it != s.playbacks.end();) {
        // Playbacks that are pending, or made but not yet played, have no mixer channel and are
        // kept.
        const bool ended = it->second.done || (it->second.mixer >= 0 && !IsLive(it->first, it->second));
        it = ended ? s.playbacks.erase(it) : std::next(it);
    }
}

// Returns false only when no mixer channel is free or the mixer refuses the chunk. Silent output
// and chunkless samples are treated as played and ended at once.
bool StartPlayback(State& s, DWORD handle, Playback& p, const Sample& sample)
{
    if (s.output != Output::Mixer || !sample.chunk) {
        p.done = true;  // accepted, nothing to hear
        return true;
    }
    int channel = -1;
    // A channel is free only if no playback owns it and the mixer is not playing on it, which
    // covers an owner cleared a moment before the channel actually stops.
    for (int i = 0; i < kMixerChannels && channel < 0; ++i)
        if (g_owner[i].load() == 0 && !Mix_Playing(i))
            channel = i;
    if (channel < 0)
        return false;
    // While output is paused the mixer is not given the sound at all: a channel started and
    // paused at once could still advance on the audio thread in between.
    if (s.paused) {
        // No channel is reserved here. BASS_Start calls this again and searches afresh, and may
        // then fail if every channel is busy.
        p.pending = true;
        return true;
    }
    Mix_Volume(channel, MixVolume(s, p.volume, s.sampleVolume));
    // The owner is stored before playing. With the opposite order, a chunk that ends at once could
    // have its clear overwritten, and the channel would stay owned forever.
    g_owner[channel].store(handle);
    if (Mix_PlayChannel(channel, sample.chunk, (p.flags & BASS_SAMPLE_LOOP) ? -1 : 0) < 0) {
        g_owner[channel].store(0);
        return false;
    }
    p.mixer = channel;
    return true;
}

// Restart false leaves this handle alone if it already plays. Otherwise Mix_PlayMusic takes the
// one slot from any music that was playing in it.
bool StartMusic(State& s, DWORD handle, Music& m, bool restart)
{
    if (s.output != Output::Mixer || !m.music)
        return true;
    if (!restart && MusicPlaying(s, handle))
        return true;
    const int volume = MixVolume(s, m.volume, s.streamVolume);
    // While paused, the music starts muted so nothing is heard before it is paused. The real
    // volume is then set so that BASS_Start resumes at the right level.
    Mix_VolumeMusic(s.paused ? 0 : volume);
    if (Mix_PlayMusic(m.music, (m.flags & BASS_SAMPLE_LOOP) ? -1 : 0) < 0)
        return false;
    s.currentMusic = handle;
    if (s.paused) {
        Mix_PauseMusic();
        Mix_VolumeMusic(volume);
    }
    return true;
}

// The slot is halted only if this handle owns it, so stopping or freeing another stream leaves the
// current one sounding.
void HaltMusicIfCurrent(State& s, DWORD handle)
{
    if (s.currentMusic != handle)
        return;
    if (s.output == Output::Mixer)
        Mix_HaltMusic();
    s.currentMusic = 0;
}

bool DeviceRefused()
{
    // Any non-empty value other than "0" refuses the real device. For example, "1" makes BASS_Init
    // with device 1 fail, while "0" or an empty value let it open.
    const char* v = std::getenv("ORU_BASS_NO_DEVICE");
    return v && *v && std::strcmp(v, "0") != 0;
}

bool OpenMixer(DWORD freq)
{
    if (DeviceRefused() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The result of Mix_Init is not checked; a format whose decoder is missing fails later, when
    // it is loaded.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MOD);
    // Stereo output with a 1024-sample buffer; BASS_ChannelGetInfo reports 2 channels to match.
    if (Mix_OpenAudio(int(freq), MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixerChannels);
    // Owners may remain from a device closed earlier, because BASS_Free does not clear them.
    for (auto& owner : g_owner)
        owner.store(0);
    Mix_ChannelFinished(OnChannelFinished);
    return true;
}

// Memory ranges the layer reads: present, non-empty and small enough for the mixer's readers.
const uint8_t* Bytes(BOOL mem, const void* file, QWORD offset, QWORD length)
{
    // Only memory input is served: mem false gives nullptr, so every load fails. The INT_MAX
    // limits keep the range within the int size that SDL_RWFromConstMem takes.
    if (!mem || !file || length == 0 || length > QWORD(INT_MAX) || offset > QWORD(INT_MAX))
        return nullptr;
    return static_cast<const uint8_t*>(file) + offset;
}

// An Ogg file whose pages do not run to the one that ends its stream: the
// decoder would give the part before the cut, or take the garbage after it
// for no stream at all. Other formats are left to the mixer.
bool OggStopsShort(const uint8_t* bytes, QWORD length)
{
    // Reads the four-byte capture pattern only when all four bytes lie inside the buffer. An
    // offset exactly at the end therefore ends the walk.
    const auto capture = [&](QWORD at) {
        return at + 4 <= length && bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' &&
               bytes[at + 3] == 'S';
    };
    // Data that does not begin with a page is not Ogg and is passed to the mixer unchecked.
    if (!capture(0))
        return false;
    // Page header: capture pattern, version, flags, granule, serial, sequence,
    // checksum, segment count (27 bytes), then the segment table.
    constexpr uint8_t kEndOfStream = 0x04;
    QWORD at = 0;
    bool ended = false;
    while (capture(at)) {
        if (at + 27 > length)
            return true;
        // Byte 26 is the segment count, and each entry of the segment table adds its byte to the
        // page body. For example, one page with segments 255 and 10 ends at 27 + 2 + 265 = 294.
        const unsigned segments = bytes[at + 26];
        if (at + 27 + segments > length)
            return true;
        QWORD body = 0;
        for (unsigned i = 0; i < segments; ++i)
            body += bytes[at + 27 + i];
        const QWORD end = at + 27 + segments + body;
        if (end > length)
            return true;
        // Byte 5 holds the header flags. Only the last page walked decides the answer, and bytes
        // after it that do not start a page end the walk.
        ended = (bytes[at + 5] & kEndOfStream) != 0;
        at = end;
    }
    return !ended;
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Init fails while a device is open; BASS_Free must come first.
    if (s.output != Output::None)
        return false;
    if (freq == 0)
        freq = kDefaultFreq;
    if (device == 0) {
        s.output = Output::Silent;
    } else if ((device == 1 || device == -1) && OpenMixer(freq)) {
        s.output = Output::Mixer;
    } else {
        return false;
    }
    s.freq = freq;
    s.paused = false;
    s.master = kMaxVolume;  // a newly opened device starts at full output volume
    return true;
}

BOOL BASS_Free()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.output == Output::None)
        return false;
    if (s.output == Output::Mixer) {
        // Everything is halted before chunks and musics are freed, so the mixer never plays freed
        // data.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [handle, sample] : s.samples)
        if (sample.chunk)
            Mix_FreeChunk(sample.chunk);
    for (auto& [handle, m] : s.musics)
        if (m.music)
            Mix_FreeMusic(m.music);
    s.samples.clear();
    s.playbacks.clear();
    s.musics.clear();
    s.currentMusic = 0;
    if (s.output == Output::Mixer) {
        // The callback is removed before the audio closes, so no late finish writes to g_owner
        // during shutdown.
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.output = Output::None;
    s.paused = false;
    return true;
}

BOOL BASS_Update()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.output != Output::None;  // the mixer feeds the output on its own thread
}

BOOL BASS_Pause()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.output == Output::None)
        return false;
    // Also set on the silent device, so that BASS_ChannelIsActive still reports pausing there.
    s.paused = true;
    if (s.output == Output::Mixer) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    return true;
}

BOOL BASS_Start()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.output == Output::None)
        return false;
    // Cleared before pending playbacks restart; otherwise StartPlayback would mark them pending
    // again.
    s.paused = false;
    if (s.output == Output::Mixer) {
        Mix_Resume(-1);
        Mix_ResumeMusic();
        for (auto& [handle, p] : s.playbacks) {
            if (!p.pending)
                continue;
            p.pending = false;
            auto sample = s.samples.find(p.sample);
            // A pending playback that finds no free channel, or whose sample was freed, ends
            // instead of waiting again.
            if (sample == s.samples.end() || !StartPlayback(s, handle, p, sample->second))
                p.done = true;
        }
    }
    return true;
}

BOOL BASS_SetConfig(DWORD option, DWORD value)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    switch (option) {
    case BASS_CONFIG_MAXVOL:
        // The scale cannot be changed; setting it succeeds only when the value already matches.
        return value == kMaxVolume;
    case BASS_CONFIG_GVOL_SAMPLE:
    case BASS_CONFIG_GVOL_STREAM:
        if (value > kMaxVolume)
            return false;
        (option == BASS_CONFIG_GVOL_SAMPLE ? s.sampleVolume : s.streamVolume) = value;
        // New global volumes reach live channels and the current music at once.
        ApplyVolumes(s);
        return true;
    default:
        return false;
    }
}

DWORD BASS_GetConfig(DWORD option)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    switch (option) {
    case BASS_CONFIG_MAXVOL:
        return kMaxVolume;
    case BASS_CONFIG_GVOL_SAMPLE:
        return s.sampleVolume;
    case BASS_CONFIG_GVOL_STREAM:
        return s.streamVolume;
    default:
        // Unknown options answer DWORD(-1), which no real volume can equal.
        return DWORD(-1);
    }
}

BOOL BASS_SetVolume(DWORD volume)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.output == Output::None || volume > kMaxVolume)
        return false;
    s.master = volume;
    ApplyVolumes(s);
    return true;
}

DWORD BASS_GetVolume()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.output == Output::None ? DWORD(-1) : s.master;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const uint8_t* bytes = Bytes(mem, file, offset, length);
    // Truncated Ogg data and a max of 0 are refused before any decoding. A handle is allocated
    // only after a load succeeds, so failures use none.
    if (s.output == Output::None || !bytes || OggStopsShort(bytes, length) || max == 0)
        return 0;
    Sample sample;
    sample.max = max;
    sample.flags = flags;
    if (s.output == Output::Mixer) {
        // On the silent device, the sample is recorded without a chunk so that its handles still
        // work.
        sample.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, int(length)), 1);  // copies the bytes
        if (!sample.chunk)
            return 0;
    }
    const DWORD handle = NewHandle(s);
    s.samples[handle] = sample;
    return handle;
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.samples.find(handle);
    if (it == s.samples.end())
        return 0;
    // Pruning first keeps ended playbacks out of the count below. Made-but-unplayed ones do not
    // count either, because Sounds is false for them.
    Prune(s);
    DWORD playing = 0;
    for (auto& [h, p] : s.playbacks)
        if (p.sample == handle && Sounds(h, p))
            ++playing;
    // For example, with max 2 and two playbacks sounding, a third request answers 0.
    if (playing >= it->second.max)
        return 0;
    Playback p;
    p.sample = handle;
    // A playback copies the sample's flags when made; later changes go through
    // BASS_ChannelSetFlags on the channel.
    p.flags = it->second.flags;
    const DWORD channel = NewHandle(s);
    s.playbacks[channel] = p;
    s.lastChannel = channel;
    return channel;
}

BOOL BASS_SampleFree(HSAMPLE handle)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.samples.find(handle);
    if (it == s.samples.end())
        return false;
    // Every playback of the sample is dropped, started or not, so none can later look up the freed
    // sample.
    for (auto p = s.playbacks.begin(); p != s.playbacks.end();) {
        if (p->second.sample != handle) {
            ++p;
            continue;
        }
        if (IsLive(p->first, p->second))
            Mix_HaltChannel(p->second.mixer);
        p = s.playbacks.erase(p);
    }
    if (it->second.chunk)
        Mix_FreeChunk(it->second.chunk);
    s.samples.erase(it);
    return true;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const uint8_t* bytes = Bytes(mem, file, offset, length);
    if (s.output == Output::None || !bytes || OggStopsShort(bytes, length))
        return 0;
    Music m;
    m.flags = flags;
    if (s.output == Output::Mixer) {
        // The mixer reads the caller's bytes while the stream plays.
        m.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes, int(length)), 1);
        if (!m.music)
            return 0;
    }
    const DWORD handle = NewHandle(s);
    s.musics[handle] = std::move(m);
    return handle;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const uint8_t* bytes = Bytes(mem, file, offset, length);
    if (s.output == Output::None || !bytes || OggStopsShort(bytes, length))
        return 0;
    Music m;
    m.tracker = true;
    m.flags = flags;
    if (s.output == Output::Mixer) {
        // The layer's copy lets the caller release its bytes once the load returns.
        m.copy.assign(bytes, bytes + length);
        m.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m.copy.data(), int(m.copy.size())), 1);
        if (!m.music)
            return 0;
    }
    const DWORD handle = NewHandle(s);
    s.musics[handle] = std::move(m);  // the copy's buffer moves with it
    return handle;
}

namespace {

BOOL FreeMusic(DWORD handle, bool tracker)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.musics.find(handle);
    // The tracker flag keeps BASS_StreamFree from freeing a music and BASS_MusicFree from freeing
    // a stream.
    if (it == s.musics.end() || it->second.tracker != tracker)
        return false;
    // The slot is halted before Mix_FreeMusic, so the mixer is not left playing freed music.
    HaltMusicIfCurrent(s, handle);
    if (it->second.music)
        Mix_FreeMusic(it->second.music);
    s.musics.erase(it);
    return true;
}

}  // namespace

BOOL BASS_StreamFree(HSTREAM handle)
{
    return FreeMusic(handle, false);
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    return FreeMusic(handle, true);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end()) {
        Playback& pb = p->second;
        // A playback sounds at most once; after it is stopped or finished, a new channel must be
        // asked for.
        if (pb.done)
            return false;
        const Sample& sample = s.samples.at(pb.sample);
        // Already queued behind paused output, so playing it again changes nothing.
        if (pb.pending)
            return true;
        if (pb.mixer < 0)
            return StartPlayback(s, handle, pb, sample);
        if (!IsLive(handle, pb))
            return false;  // a channel names one playback, which has ended
        if (!restart)
            return true;
        // Halting runs the finish callback, which clears the owner. The new start may land on a
        // different mixer channel.
        Mix_HaltChannel(pb.mixer);
        pb.mixer = -1;
        return StartPlayback(s, handle, pb, sample);
    }
    if (auto m = s.musics.find(handle); m != s.musics.end())
        return StartMusic(s, handle, m->second, restart);
    return false;
}

BOOL BASS_ChannelStop(DWORD handle)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end()) {
        if (IsLive(handle, p->second))
            Mix_HaltChannel(p->second.mixer);
        p->second.pending = false;
        // Marked done even if it never started, so a later BASS_ChannelPlay fails. Prune drops the
        // record when the next channel is made.
        p->second.done = true;
        return true;
    }
    if (s.musics.count(handle)) {
        // A stream or music keeps its handle after a stop and can be played again.
        HaltMusicIfCurrent(s, handle);
        return true;
    }
    return false;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int, int volume, int)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Frequency and pan are ignored. A volume of -1 leaves the volume as it is, and the range is
    // checked before the handle is looked up.
    if (volume < -1 || volume > int(kMaxVolume))
        return false;
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end()) {
        if (volume >= 0) {
            p->second.volume = DWORD(volume);
            if (s.output == Output::Mixer && IsLive(handle, p->second))
                Mix_Volume(p->second.mixer, MixVolume(s, p->second.volume, s.sampleVolume));
        }
        return true;
    }
    if (auto m = s.musics.find(handle); m != s.musics.end()) {
        if (volume >= 0) {
            m->second.volume = DWORD(volume);
            // A music not in the slot keeps the value, and StartMusic applies it when that music
            // starts.
            if (s.currentMusic == handle)
                ApplyMusicVolume(s);
        }
        return true;
    }
    return false;
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!info)
        return false;
    DWORD flags = 0;
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end())
        flags = p->second.flags;
    else if (auto m = s.musics.find(handle); m != s.musics.end())
        flags = m->second.flags;
    else
        return false;
    // Every channel reports the device's rate and stereo, whatever its source data is.
    info->freq = s.freq;
    info->chans = 2;
    info->flags = flags;
    return true;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end()) {
        p->second.flags = flags;
        return true;
    }
    if (auto m = s.musics.find(handle); m != s.musics.end()) {
        m->second.flags = flags;
        return true;
    }
    return false;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    bool playing = false;
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end())
        playing = Sounds(handle, p->second);
    else
        playing = MusicPlaying(s, handle);
    if (!playing)
        return BASS_ACTIVE_STOPPED;
    // Pending playbacks report paused, as do live ones while output is paused.
    return s.paused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
}

namespace bass_probe {

DWORD LastChannel()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.lastChannel;
}

int Volume(DWORD handle)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end())
        return int(p->second.volume);
    if (auto m = s.musics.find(handle); m != s.musics.end())
        return int(m->second.volume);
    return -1;
}

int MixerVolume(DWORD handle)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.output != Output::Mixer)
        return -1;
    if (auto p = s.playbacks.find(handle); p != s.playbacks.end())
        return IsLive(handle, p->second) ? Mix_Volume(p->second.mixer, -1) : -1;
    return MusicPlaying(s, handle) ? Mix_VolumeMusic(-1) : -1;
}

std::size_t ChannelRecords()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.playbacks.size();
}

bool Silent()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.output == Output::Silent;
}

bool Paused()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.paused;
}

}  // namespace bass_probe
