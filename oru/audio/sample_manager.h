// The process-wide cache of sound samples, keyed by the name as asked. A
// name is opened as the folder prefix plus the name through the loader the
// first time; a name no source has becomes a silent sample, kept like any
// other until the cache is emptied. The game can do without every sound, and
// says so at each call.
//
//   core::Singleton<audio::SampleManager>::Instance()->SetPath("data/sfx/");
//   core::ptr<audio::ISample> click =
//       core::Singleton<audio::SampleManager>::Instance()->Get("click.ogg", core::FileNeed::kOptional);
#pragma once

#include <string>

#include "oru/audio/i_device.h"
#include "oru/core/resource_cache.h"
#include "oru/core/singleton.h"

namespace audio {

class SampleManager : public core::ResourceCache<ISample>
{
public:
    SampleManager() = default;

    // The prefix put before every name when its file is opened.
    void SetPath(const std::string& folder) { folder_ = folder; }
    const std::string& GetPath() const { return folder_; }

    // Loads without looking at the cache (the preload lists use it too).
    core::ptr<ISample> Load(const std::string& name, core::FileNeed need) override;

private:
    std::string folder_;
};

} // namespace audio
