// The effect kind "sound": plays one sample when its tree starts, at a
// fixed volume or at one that follows a data-context value. The only kind
// that a silent start skips.
//
//   <sound sample="pop.ogg" volume_key="sfx_volume"/>
#pragma once

#include <cstdint>
#include <string>

#include "oru/audio/i_device.h"
#include "oru/core/ptr.h"
#include "oru/effects/effect.h"
#include "oru/effects/timer.h"

namespace effects {

class SoundEffect : public Effect
{
public:
    // No sample; plays nothing.
    SoundEffect();
    // "sample", "loop", "volume_key", "volume"; neither position nor
    // children are read.
    explicit SoundEffect(const TiXmlElement* element);
    // A looping channel is stopped with its effect.
    ~SoundEffect() override;

    static Effect* Create(const TiXmlElement* element);

    // A copy of the settings that owns no channel and is not running.
    Effect* Clone() const override;
    Effect* CloneWithText(const std::string& text) const override;
    void UpdateAt(uint32_t time) override;
    bool IsSound() const override;
    bool IsAlive() const override;
    void OnStart() override;

    int32_t GetChannel() const { return channel; }
    float GetVolume() const { return volume; }
    bool IsLooping() const { return loop; }

private:
    core::ptr<audio::ISample> sample;
    bool loop = false;
    int32_t channel = -1;
    bool has_volume_key = false;
    std::string volume_key;
    float volume = -1.0f;
    core::Timer volume_timer;
};

void RegisterSoundEffect();

} // namespace effects
