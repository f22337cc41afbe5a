/*
 * Plays sound through BASS: the device opens an output, turns whole input streams into sample,
 * stream and tracker-music objects, and drives their playback through BASS handles. A loaded
 * object's handle is 0 when loading failed, and the play and stop calls pass that 0 on to BASS as
 * is. Each played sample gets an id mapped to its BASS channel in channels_; stopped channels are
 * dropped at the next PlaySample. Live streams register in a shared set so the device can end
 * their playback before BASS_Free, while each stream holds only a weak reference back to that set.
 */
#include "oru/audio/device_bass.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/io/stream_io.h"

namespace audio {

namespace {

constexpr DWORD kFrequency = 44100;
constexpr DWORD kSamplePlaybacks = 10;  // simultaneous playbacks of one sample
// Passed as the pan argument when only the volume is set, so the pan is left as it was.
constexpr int kPanUnchanged = -101;

DWORD MaxVolume()
{
    return BASS_GetConfig(BASS_CONFIG_MAXVOL);
}

// A fraction in 0..1; anything else, not-a-number included, is brought into it.
float Clamp(float volume)
{
    // Written as a negated comparison so that not-a-number also fails it: -0.2 and NaN give 0, 1.5
    // gives 1.
    if (!(volume > 0.0f))
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// A fraction on BASS's scale, truncated toward zero.
DWORD ToBass(float volume)
{
    // For example, with a maximum of 10000, a volume of 0.5 gives 5000 and 0.33339 gives 3333.
    return DWORD(Clamp(volume) * float(MaxVolume()));
}

float FromBass(DWORD value)
{
    const DWORD max = MaxVolume();
    // BASS reports a failed read as -1; this case, and a maximum of 0 or -1, give 0 instead of a
    // nonsense ratio or a division by zero.
    if (value == DWORD(-1) || max == 0 || max == DWORD(-1))
        return 0.0f;
    return float(value) / float(max);
}

void TurnLoop(DWORD channel, bool loop)
{
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(channel, &info))
        return;
    // Only the loop bit changes; the channel's other flags are kept. A channel whose info cannot
    // be read, handle 0 included, is left untouched.
    BASS_ChannelSetFlags(channel, loop ? (info.flags | BASS_SAMPLE_LOOP) : (info.flags & ~BASS_SAMPLE_LOOP));
}

std::optional<std::string> ReadWhole(const core::ptr<io::IStream>& stream)
{
    if (!stream)
        return std::nullopt;
    std::optional<std::string> bytes = io::ReadAll(stream);
    // A null stream, a failed read and an empty file all give no bytes, so no load is tried and
    // nothing is reported as unplayable.
    if (bytes && bytes->empty())
        return std::nullopt;
    return bytes;
}

template <class T, class U>
DWORD HandleOf(const core::ptr<U>& object)
{
    // A null pointer or an object made by another device gives handle 0.
    const T* concrete = dynamic_cast<const T*>(object.get());
    return concrete ? concrete->GetHandle() : 0;
}

} // namespace

DeviceBASS::DeviceBASS()
{
    open_ = BASS_Init(1, kFrequency, 0, nullptr, nullptr) != 0;
    if (!open_) {
        // Falls back to BASS's no-sound device, so open_ can be true even though this error line
        // is logged.
        open_ = BASS_Init(0, kFrequency, 0, nullptr, nullptr) != 0;
        core::Singleton<core::Log>::Instance()->Printf("Error: Can't initialize BASS device. Using no-sound");
    }
}

// Music still held elsewhere stops and lets go of BASS before the output closes.
DeviceBASS::~DeviceBASS()
{
    const StreamSet streams = *streams_;
    // The set is emptied before the releases. Each stream object outlives this and later destroys
    // itself with handle 0, skipping BASS.
    streams_->clear();
    for (StreamBASS* stream : streams)
        stream->Release();
    BASS_Free();
}

void DeviceBASS::SetVolume(float volume)
{
    BASS_SetVolume(ToBass(volume));
}

float DeviceBASS::GetVolume()
{
    return FromBass(BASS_GetVolume());
}

void DeviceBASS::SetSampleVolume(float volume)
{
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, ToBass(volume));
}

float DeviceBASS::GetSampleVolume()
{
    return FromBass(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE));
}

void DeviceBASS::SetStreamVolume(float volume)
{
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, ToBass(volume));
}

float DeviceBASS::GetStreamVolume()
{
    return FromBass(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM));
}

void DeviceBASS::SetMusicVolume(float volume)
{
    SetStreamVolume(volume);
}

float DeviceBASS::GetMusicVolume()
{
    return GetStreamVolume();
}

void DeviceBASS::Update()
{
    BASS_Update();
}

core::ptr<ISample> DeviceBASS::CreateSample(const core::ptr<io::IStream>& stream)
{
    HSAMPLE handle = 0;
    if (std::optional<std::string> bytes = ReadWhole(stream)) {
        // The sample may play up to kSamplePlaybacks times at once.
        handle = BASS_SampleLoad(true, bytes->data(), 0, DWORD(bytes->size()), kSamplePlaybacks, 0);
        if (handle == 0)
            ReportUnplayable(*stream);
    }
    // A failed load still yields an object, with handle 0, which plays nothing.
    return core::ptr<ISample>(new SampleBASS(handle));
}

core::ptr<IStream> DeviceBASS::CreateStream(const core::ptr<io::IStream>& stream)
{
    if (std::optional<std::string> bytes = ReadWhole(stream)) {
        // The bytes are moved into the stream object because BASS reads them from memory for as
        // long as the stream plays.
        core::ptr<IStream> made(new StreamBASS(std::move(*bytes), streams_));
        if (HandleOf<StreamBASS>(made) == 0)
            ReportUnplayable(*stream);
        return made;
    }
    return core::ptr<IStream>(new StreamBASS());
}

core::ptr<IMusic> DeviceBASS::CreateMusic(const core::ptr<io::IStream>& stream)
{
    HMUSIC handle = 0;
    if (std::optional<std::string> bytes = ReadWhole(stream)) {
        handle = BASS_MusicLoad(true, bytes->data(), 0, DWORD(bytes->size()), BASS_MUSIC_LOOP, 0);
        if (handle == 0)
            ReportUnplayable(*stream);
    }
    return core::ptr<IMusic>(new MusicBASS(handle));
}

void DeviceBASS::ReportUnplayable(const io::IStream& stream) const
{
    // Without an open output every load fails, so a failure here says nothing about the file.
    if (!open_)
        return;
    const std::string name = stream.GetName();
    core::Singleton<core::Log>::Instance()->Printf("Error loading sound: %s : not a whole sound file, played silent",
                                                   name.c_str());
    core::ReportDamagedFile(name, "not a whole sound file", core::DamagedFiles::kMayPlayOn);
}

int DeviceBASS::PlaySample(const core::ptr<ISample>& sample, float volume, bool loop)
{
    // Pruning first keeps the table from growing with every one-shot sound.
    ForgetEnded();
    const HCHANNEL channel = BASS_SampleGetChannel(HandleOf<SampleBASS>(sample), false);
    if (loop)
        TurnLoop(channel, true);
    if (volume >= 0.0f)
        BASS_ChannelSetAttributes(channel, 0, int(ToBass(volume)), kPanUnchanged);
    BASS_ChannelPlay(channel, false);

    const int32_t id = nextId_;
    // After the largest int32_t, the count starts again at 0; an id still in the table is then
    // overwritten.
    nextId_ = nextId_ == std::numeric_limits<int32_t>::max() ? 0 : nextId_ + 1;
    channels_[id] = channel;
    return id;
}

void DeviceBASS::StopChannel(int id)
{
    auto it = channels_.find(id);
    // An unknown or already forgotten id is ignored.
    if (it == channels_.end())
        return;
    BASS_ChannelStop(it->second);
    channels_.erase(it);
}

void DeviceBASS::SetChannelVolume(int id, float volume)
{
    auto it = channels_.find(id);
    if (it != channels_.end())
        BASS_ChannelSetAttributes(it->second, 0, int(ToBass(volume)), kPanUnchanged);
}

bool DeviceBASS::IsPlaying(int id)
{
    auto it = channels_.find(id);
    // A paused or ended channel counts as not playing.
    return it != channels_.end() && BASS_ChannelIsActive(it->second) == BASS_ACTIVE_PLAYING;
}

bool DeviceBASS::PlayStream(const core::ptr<IStream>& stream, bool loop)
{
    const HSTREAM handle = HandleOf<StreamBASS>(stream);
    TurnLoop(handle, loop);
    // true restarts the stream from its beginning; the result is whether BASS accepted the call.
    return BASS_ChannelPlay(handle, true) != 0;
}

void DeviceBASS::StopStream(const core::ptr<IStream>& stream)
{
    BASS_ChannelStop(HandleOf<StreamBASS>(stream));
}

void DeviceBASS::PlayMusic(const core::ptr<IMusic>& music, bool restart)
{
    BASS_ChannelPlay(HandleOf<MusicBASS>(music), restart);
}

void DeviceBASS::StopMusic(const core::ptr<IMusic>& music)
{
    BASS_ChannelStop(HandleOf<MusicBASS>(music));
}

void DeviceBASS::Pause(bool pause)
{
    if (pause)
        BASS_Pause();
    else
        BASS_Start();
}

// Playbacks that ended by themselves would otherwise stay in the table for
// the whole session; paused ones are kept.
void DeviceBASS::ForgetEnded()
{
    for (auto it = channels_.begin(); it != channels_.end();)
        it = BASS_ChannelIsActive(it->second) == BASS_ACTIVE_STOPPED ? channels_.erase(it) : std::next(it);
}

SampleBASS::~SampleBASS()
{
    BASS_SampleFree(handle_);
}

StreamBASS::StreamBASS(std::string bytes, const std::shared_ptr<DeviceBASS::StreamSet>& device)
    : bytes_(std::move(bytes)), device_(device)
{
    handle_ = BASS_StreamCreateFile(true, bytes_.data(), 0, bytes_.size(), 0);
    // Only a stream that loaded is tracked; a default-constructed stream never is.
    if (handle_ != 0 && device)
        device->insert(this);
}

// BASS reads the copy while it plays: end its use before the copy goes.
StreamBASS::~StreamBASS()
{
    // The lock fails once the device is gone, and the device has then already released this
    // stream.
    if (auto device = device_.lock())
        device->erase(this);
    Release();
}

void StreamBASS::Release()
{
    // A second call, or a call on a stream that never loaded, does nothing.
    if (handle_ == 0)
        return;
    BASS_ChannelStop(handle_);
    BASS_StreamFree(handle_);
    handle_ = 0;
}

MusicBASS::~MusicBASS()
{
    BASS_MusicFree(handle_);
}

} // namespace audio
