/*
 * Loads a sample by opening the folder prefix plus the name, reporting a missing file per the
 * caller's need, and lets the device build it.
 */
#include "oru/audio/sample_manager.h"

#include "oru/audio/device.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/io/loader.h"

namespace audio {

core::ptr<ISample> SampleManager::Load(const std::string& name, core::FileNeed need)
{
    core::Singleton<core::Log>::Instance()->Print("Loading sample " + name);
    core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(folder_ + name);
    if (!stream)
        TellMissing(name, folder_ + name, need);
    // A null stream still reaches the device, which makes a silent sample from it.
    return core::Singleton<Device>::Instance()->CreateSample(stream);
}

} // namespace audio
