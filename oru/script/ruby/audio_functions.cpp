// The script functions of sound and music, through the audio facade: the
// three volumes, muting, music by name and samples from the sample cache.
#include "oru/script/ruby/global_functions.h"

#include <string>

#include <ruby.h>

#include "oru/audio/device.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/singleton.h"
#include "oru/script/ruby/ruby_glue.h"

namespace script {

namespace {

using Setter = void (audio::Device::*)(float);
using Getter = float (audio::Device::*)();

// The audio device singleton that every function below works through.
audio::Device* Sound()
{
    return core::Singleton<audio::Device>::Instance();
}

// One body for all three volume setters: the member pointer chosen in DefineAudioFunctions picks
// which volume. The number is converted outside Guarded, so a non-numeric argument raises before
// the device is touched; snd_set_volume(0.5) calls SetVolume(0.5f).
template <Setter set>
VALUE SetVolume(VALUE, VALUE volume)
{
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return ruby::Guarded([&] {
        (Sound()->*set)(level);
        return ruby::Nil();
    });
}

template <Getter get>
VALUE GetVolume(VALUE)
{
    // The device's float comes back as a Ruby Float.
    return ruby::Guarded([] { return ruby::NewFloat((Sound()->*get)()); });
}

// Pause<true> serves snd_mute and Pause<false> snd_unmute; both only pass the flag on.
template <bool paused>
VALUE Pause(VALUE)
{
    return ruby::Guarded([] {
        Sound()->Pause(paused);
        return ruby::Nil();
    });
}

// loop is true for music_play and false for music_play_nl.
template <bool loop>
VALUE PlayMusic(VALUE, VALUE name)
{
    const std::string_view text = ruby::TextArgument(name);
    return ruby::Guarded([&] {
        Sound()->PlayMusicByName(std::string(text), loop);
        return ruby::Nil();
    });
}

// A negative volume leaves the sample's own.
VALUE PlaySound(std::string_view name, float volume)
{
    // The sample is fetched on every play, with its file marked optional, and whatever handle
    // comes back goes to the device along with the volume unchanged.
    return ruby::Guarded([&] {
        const core::ptr<audio::ISample> sample =
            core::Singleton<audio::SampleManager>::Instance()->Get(std::string(name), core::FileNeed::kOptional);
        Sound()->PlaySample(sample, volume, false);
        return ruby::Nil();
    });
}

VALUE ScriptSoundPlay(VALUE, VALUE name)
{
    // -1.0f plays the sample at its own volume.
    return PlaySound(ruby::TextArgument(name), -1.0f);
}

VALUE ScriptSoundPlayV(VALUE, VALUE name, VALUE volume)
{
    // Both arguments are converted before PlaySound, so a bad one raises before any lookup;
    // sound_play_v("click", 0.3) plays at 0.3f.
    const std::string_view text = ruby::TextArgument(name);
    const float level = static_cast<float>(ruby::NumberArgument(volume));
    return PlaySound(text, level);
}

} // namespace

void DefineAudioFunctions()
{
    // The template arguments pick the device member or flag, so three volume pairs share two
    // bodies.
    ruby::DefineGlobalFunction("snd_set_volume", &SetVolume<&audio::Device::SetVolume>);
    ruby::DefineGlobalFunction("snd_get_volume", &GetVolume<&audio::Device::GetVolume>);
    ruby::DefineGlobalFunction("snd_mute", &Pause<true>);
    ruby::DefineGlobalFunction("snd_unmute", &Pause<false>);
    ruby::DefineGlobalFunction("sfx_set_volume", &SetVolume<&audio::Device::SetSampleVolume>);
    ruby::DefineGlobalFunction("sfx_get_volume", &GetVolume<&audio::Device::GetSampleVolume>);
    ruby::DefineGlobalFunction("music_set_volume", &SetVolume<&audio::Device::SetMusicVolume>);
    ruby::DefineGlobalFunction("music_get_volume", &GetVolume<&audio::Device::GetMusicVolume>);
    ruby::DefineGlobalFunction("music_play", &PlayMusic<true>);
    ruby::DefineGlobalFunction("music_play_nl", &PlayMusic<false>);
    ruby::DefineGlobalFunction("sound_play", &ScriptSoundPlay);
    ruby::DefineGlobalFunction("sound_play_v", &ScriptSoundPlayV);
}

} // namespace script
