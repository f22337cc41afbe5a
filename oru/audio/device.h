// The sound facade: everything reaches the sound device through it. It owns
// the installed device, answers neutrally while none is installed, keeps the
// current music stream and registers the command "set_volume".
//
//   core::Singleton<audio::Device>::Instance()->SetImplementation(new audio::DeviceBASS(window));
//   core::Singleton<audio::Device>::Instance()->PlayMusicByName("data/music/menu.ogg", true);
#pragma once

#include <string>

#include "oru/audio/i_device.h"
#include "oru/core/singleton.h"

namespace audio {

class Device : public core::Singleton<Device>, public IDevice
{
public:
    Device();
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Takes ownership; an earlier device is neither deleted nor told.
    void SetImplementation(IDevice* implementation);

    // Opens the name through the loader and plays it as the current music,
    // unless it already is the current music name (even one that failed).
    void PlayMusicByName(const std::string& name, bool loop);

    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetSampleVolume(float volume) override;
    float GetSampleVolume() override;
    void SetStreamVolume(float volume) override;
    float GetStreamVolume() override;
    void SetMusicVolume(float volume) override;
    float GetMusicVolume() override;
    void Update() override;
    core::ptr<ISample> CreateSample(const core::ptr<io::IStream>& stream) override;
    core::ptr<IStream> CreateStream(const core::ptr<io::IStream>& stream) override;
    core::ptr<IMusic> CreateMusic(const core::ptr<io::IStream>& stream) override;
    int PlaySample(const core::ptr<ISample>& sample, float volume, bool loop) override;
    void StopChannel(int id) override;
    void SetChannelVolume(int id, float volume) override;
    bool IsPlaying(int id) override;
    // Stops the current music first; an empty handle then answers false and
    // leaves the stopped stream as the current music.
    bool PlayStream(const core::ptr<IStream>& stream, bool loop) override;
    void StopStream(const core::ptr<IStream>& stream) override;
    void PlayMusic(const core::ptr<IMusic>& music, bool restart) override;
    void StopMusic(const core::ptr<IMusic>& music) override;
    void Pause(bool pause) override;

private:
    IDevice* implementation_ = nullptr;
    core::ptr<IStream> music_;
    std::string musicName_;
};

} // namespace audio
