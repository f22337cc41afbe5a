/*
 * Forwards each sound call to an installed device, answering 0, false or an empty handle while
 * none is installed. It owns that device and deletes it on destruction, after stopping the current
 * music stream. The current music stream and its name are kept here, so PlayMusicByName can skip a
 * repeat and PlayStream can stop what played before.
 */
#include "oru/audio/device.h"

#include "oru/audio/set_volume_functor.h"
#include "oru/core/functor_registry.h"
#include "oru/io/loader.h"

namespace audio {
Device::Device()
{
    // The set_volume command factory is registered as soon as the facade is made.
    core::Singleton<core::FunctorRegistry>::Instance()->RegisterFactory("set_volume", &SetVolumeFunctor::Create);
}

Device::~Device()
{
    // The current music lets go of the device before the device closes.
    if (music_ && implementation_)
        implementation_->StopStream(music_);
    musicName_.clear();
    music_ = core::ptr<IStream>();
    // The pointer is cleared after the delete, so any call during the rest of teardown answers as
    // if no device were installed.
    delete implementation_;
    implementation_ = nullptr;
}

void Device::SetImplementation(IDevice* implementation) { implementation_ = implementation; }

void Device::PlayMusicByName(const std::string& name, bool loop)
{
    // A repeat of the current name, including one whose file failed to open, does nothing, so
    // asking again for the playing music does not restart it.
    if (name == musicName_)
        return;
    // Stored before the file is opened: a name without a file stays current.
    musicName_ = name;
    core::ptr<io::IStream> file = core::Singleton<io::Loader>::Instance()->Open(name);
    // With no device installed, CreateStream gives an empty stream, and PlayStream then only stops
    // the old music.
    PlayStream(CreateStream(file), loop);
}

void Device::SetVolume(float volume)
{
    if (implementation_ != nullptr)
        implementation_->SetVolume(volume);
}

// Each getter answers 0 while no device is installed.
float Device::GetVolume() { return implementation_ != nullptr ? implementation_->GetVolume() : 0.0f; }

void Device::SetSampleVolume(float volume)
{
    if (implementation_ != nullptr)
        implementation_->SetSampleVolume(volume);
}

float Device::GetSampleVolume() { return implementation_ != nullptr ? implementation_->GetSampleVolume() : 0.0f; }

void Device::SetStreamVolume(float volume)
{
    if (implementation_ != nullptr)
        implementation_->SetStreamVolume(volume);
}

float Device::GetStreamVolume() { return implementation_ != nullptr ? implementation_->GetStreamVolume() : 0.0f; }

void Device::SetMusicVolume(float volume)
{
    if (implementation_ != nullptr)
        implementation_->SetMusicVolume(volume);
}

float Device::GetMusicVolume() { return implementation_ != nullptr ? implementation_->GetMusicVolume() : 0.0f; }

void Device::Update()
{
    if (implementation_ != nullptr)
        implementation_->Update();
}

core::ptr<ISample> Device::CreateSample(const core::ptr<io::IStream>& stream)
{
    return implementation_ != nullptr ? implementation_->CreateSample(stream) : core::ptr<ISample>();
}

core::ptr<IStream> Device::CreateStream(const core::ptr<io::IStream>& stream)
{
    return implementation_ != nullptr ? implementation_->CreateStream(stream) : core::ptr<IStream>();
}

core::ptr<IMusic> Device::CreateMusic(const core::ptr<io::IStream>& stream)
{
    return implementation_ != nullptr ? implementation_->CreateMusic(stream) : core::ptr<IMusic>();
}

int Device::PlaySample(const core::ptr<ISample>& sample, float volume, bool loop)
{
    // 0 is returned as the channel id when no device is installed.
    return implementation_ != nullptr ? implementation_->PlaySample(sample, volume, loop) : 0;
}

void Device::StopChannel(int id)
{
    if (implementation_ != nullptr)
        implementation_->StopChannel(id);
}

void Device::SetChannelVolume(int id, float volume)
{
    if (implementation_ != nullptr)
        implementation_->SetChannelVolume(id, volume);
}

bool Device::IsPlaying(int id) { return implementation_ != nullptr && implementation_->IsPlaying(id); }

bool Device::PlayStream(const core::ptr<IStream>& stream, bool loop)
{
    // Stop what plays now.
    if (music_)
        StopStream(music_);
    // Nothing to play: the stopped stream stays the current music.
    if (!stream)
        return false;
    // The stream becomes current even with no device installed, though the call then answers
    // false.
    music_ = stream;
    return implementation_ != nullptr && implementation_->PlayStream(music_, loop);
}

void Device::StopStream(const core::ptr<IStream>& stream)
{
    if (implementation_ != nullptr)
        implementation_->StopStream(stream);
}

void Device::PlayMusic(const core::ptr<IMusic>& music, bool restart)
{
    if (implementation_ != nullptr)
        implementation_->PlayMusic(music, restart);
}

void Device::StopMusic(const core::ptr<IMusic>& music)
{
    if (implementation_ != nullptr)
        implementation_->StopMusic(music);
}

void Device::Pause(bool pause)
{
    if (implementation_ != nullptr)
        implementation_->Pause(pause);
}

} // namespace audio
