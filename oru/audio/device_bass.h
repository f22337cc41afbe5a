// The sound device on the BASS library. Samples, streams and music are made
// from whole data streams kept in memory; each playing sample is known by an
// id that counts up from 0 and is never given twice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "compat/bass/bass.h"
#include "oru/audio/i_device.h"

namespace audio {

class StreamBASS;

class DeviceBASS : public IDevice
{
public:
    // Opens the default output at 44100 Hz; without one, the silent device.
    DeviceBASS();
    ~DeviceBASS() override;
    DeviceBASS(const DeviceBASS&) = delete;
    DeviceBASS& operator=(const DeviceBASS&) = delete;

    // Volumes are clamped to 0..1 and kept on BASS's maximum-volume scale.
    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetSampleVolume(float volume) override;
    float GetSampleVolume() override;
    void SetStreamVolume(float volume) override;
    float GetStreamVolume() override;
    // Music plays as streams: this is the stream volume.
    void SetMusicVolume(float volume) override;
    float GetMusicVolume() override;
    void Update() override;
    core::ptr<ISample> CreateSample(const core::ptr<io::IStream>& stream) override;
    core::ptr<IStream> CreateStream(const core::ptr<io::IStream>& stream) override;
    core::ptr<IMusic> CreateMusic(const core::ptr<io::IStream>& stream) override;
    // A negative volume keeps the sample's own.
    int PlaySample(const core::ptr<ISample>& sample, float volume, bool loop) override;
    void StopChannel(int id) override;
    void SetChannelVolume(int id, float volume) override;
    bool IsPlaying(int id) override;
    bool PlayStream(const core::ptr<IStream>& stream, bool loop) override;
    void StopStream(const core::ptr<IStream>& stream) override;
    void PlayMusic(const core::ptr<IMusic>& music, bool restart) override;
    void StopMusic(const core::ptr<IMusic>& music) override;
    void Pause(bool pause) override;

    // Ids the device still knows (playing, paused, or ended since the last start).
    std::size_t KnownIds() const { return channels_.size(); }

    // Streams made here that are still alive; their playback ends before the device closes.
    using StreamSet = std::set<StreamBASS*>;

private:
    void ForgetEnded();
    // A sound file that is there but does not load: one log line naming it,
    // and the game plays on without it.
    void ReportUnplayable(const io::IStream& stream) const;

    // Whether BASS opened an output, the silent one included; without one
    // nothing loads, however whole the file.
    bool open_ = false;
    int32_t nextId_ = 0;
    std::map<int32_t, DWORD> channels_;
    std::shared_ptr<StreamSet> streams_ = std::make_shared<StreamSet>();
};

class SampleBASS : public ISample
{
public:
    explicit SampleBASS(HSAMPLE handle) : handle_(handle) {}
    ~SampleBASS() override;
    SampleBASS(const SampleBASS&) = delete;
    SampleBASS& operator=(const SampleBASS&) = delete;

    HSAMPLE GetHandle() const { return handle_; }

private:
    HSAMPLE handle_;  // 0 when nothing could be loaded
};

class StreamBASS : public IStream
{
public:
    // BASS reads the bytes while the stream plays, so the object keeps them.
    explicit StreamBASS(std::string bytes, const std::shared_ptr<DeviceBASS::StreamSet>& device = nullptr);
    StreamBASS() = default;
    ~StreamBASS() override;
    StreamBASS(const StreamBASS&) = delete;
    StreamBASS& operator=(const StreamBASS&) = delete;

    HSTREAM GetHandle() const { return handle_; }
    // Stops the stream and ends BASS's use of the bytes; it plays nothing afterwards.
    void Release();

private:
    HSTREAM handle_ = 0;  // 0 when nothing could be loaded
    std::string bytes_;
    std::weak_ptr<DeviceBASS::StreamSet> device_;
};

class MusicBASS : public IMusic
{
public:
    explicit MusicBASS(HMUSIC handle) : handle_(handle) {}
    ~MusicBASS() override;
    MusicBASS(const MusicBASS&) = delete;
    MusicBASS& operator=(const MusicBASS&) = delete;

    HMUSIC GetHandle() const { return handle_; }

private:
    HMUSIC handle_;  // 0 when nothing could be loaded
};

} // namespace audio
