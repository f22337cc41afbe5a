#include "oru/effects/sound_effect.h"

#include <tinyxml.h>

#include "oru/audio/device.h"
#include "oru/audio/sample_manager.h"
#include "oru/core/context.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/core/value.h"
#include "oru/effects/factory.h"

namespace effects {

namespace {

audio::Device* SoundDevice()
{
    return core::Singleton<audio::Device>::Instance();
}

float ContextVolume(const std::string& key)
{
    return core::Singleton<core::Context>::Instance()->Get(key).AsFloat();
}

} // namespace

SoundEffect::SoundEffect() = default;

SoundEffect::SoundEffect(const TiXmlElement* element)
{
    volume_timer.period = 250;
    if (element == nullptr)
        return;
    if (const char* name = element->Attribute("sample"))
        sample = core::Singleton<audio::SampleManager>::Instance()->Get(name, core::FileNeed::kOptional);
    if (const char* text = element->Attribute("loop"))
        loop = core::ToBool(text);
    if (const char* key = element->Attribute("volume_key")) {
        has_volume_key = true;
        volume_key = key;
    }
    if (const char* text = element->Attribute("volume"))
        volume = core::ToFloat(text);
}

SoundEffect::~SoundEffect()
{
    if (loop && channel >= 0)
        SoundDevice()->StopChannel(channel);
}

Effect* SoundEffect::Create(const TiXmlElement* element)
{
    return new SoundEffect(element);
}

Effect* SoundEffect::Clone() const
{
    // The copy owns no channel: two effects never share one, so neither can
    // silence the other when it goes.
    auto* copy = new SoundEffect();
    copy->position = position;
    copy->sample = sample;
    copy->loop = loop;
    copy->has_volume_key = has_volume_key;
    copy->volume_key = volume_key;
    copy->volume = volume;
    copy->volume_timer = volume_timer;
    return copy;
}

Effect* SoundEffect::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void SoundEffect::UpdateAt(uint32_t /*time*/)
{
    if (has_volume_key && channel >= 0 && volume_timer.Tick(0)) {
        volume = ContextVolume(volume_key);
        SoundDevice()->SetChannelVolume(channel, volume);
    }
    if (loop)
        return;
    running = channel >= 0 && SoundDevice()->IsPlaying(channel);
}

bool SoundEffect::IsSound() const
{
    return true;
}

bool SoundEffect::IsAlive() const
{
    return running;
}

void SoundEffect::OnStart()
{
    if (has_volume_key) {
        volume_timer.Reset(0);
        volume = ContextVolume(volume_key);
    }
    // A restarted looping sound lets its earlier channel go first, so no
    // channel is left looping without an owner.
    if (loop && channel >= 0)
        SoundDevice()->StopChannel(channel);
    // An empty sample plays nothing; the channel stays "none".
    channel = sample ? SoundDevice()->PlaySample(sample, volume, loop) : -1;
}

void RegisterSoundEffect()
{
    Factory::Instance()->Register("sound", &SoundEffect::Create);
}

} // namespace effects
