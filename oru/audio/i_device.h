// The sound device interface and the three kinds of sound object it makes.
// Volumes are fractions from 0 to 1; a playing sample is known by an id.
//
//   core::ptr<audio::ISample> click = device->CreateSample(stream);
//   int id = device->PlaySample(click, 1.0f, false);
#pragma once

#include "oru/core/ptr.h"
#include "oru/io/i_stream.h"

namespace audio {

// A short sound kept in memory that may play several times at once.
class ISample
{
public:
    virtual ~ISample() = default;
};

// A sound decoded while it plays (the game's music).
class IStream
{
public:
    virtual ~IStream() = default;
};

// Tracker music.
class IMusic
{
public:
    virtual ~IMusic() = default;
};

class IDevice
{
public:
    virtual ~IDevice() = default;

    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetSampleVolume(float volume) = 0;
    virtual float GetSampleVolume() = 0;
    virtual void SetStreamVolume(float volume) = 0;
    virtual float GetStreamVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    virtual void Update() = 0;
    virtual core::ptr<ISample> CreateSample(const core::ptr<io::IStream>& stream) = 0;
    virtual core::ptr<IStream> CreateStream(const core::ptr<io::IStream>& stream) = 0;
    virtual core::ptr<IMusic> CreateMusic(const core::ptr<io::IStream>& stream) = 0;
    virtual int PlaySample(const core::ptr<ISample>& sample, float volume, bool loop) = 0;
    virtual void StopChannel(int id) = 0;
    virtual void SetChannelVolume(int id, float volume) = 0;
    virtual bool IsPlaying(int /*id*/) { return false; }
    virtual bool PlayStream(const core::ptr<IStream>& stream, bool loop) = 0;
    virtual void StopStream(const core::ptr<IStream>& stream) = 0;
    virtual void PlayMusic(const core::ptr<IMusic>& music, bool restart) = 0;
    virtual void StopMusic(const core::ptr<IMusic>& music) = 0;
    virtual void Pause(bool pause) = 0;
};

} // namespace audio
