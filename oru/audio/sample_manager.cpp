#include "oru/audio/sample_manager.h"

#include "oru/audio/device.h"
#include "oru/core/log.h"
#include "oru/io/loader.h"

namespace audio {

core::ptr<ISample> SampleManager::Load(const std::string& name)
{
    core::Singleton<core::Log>::Instance()->Print("Loading sample " + name);
    core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(folder_ + name);
    return core::Singleton<Device>::Instance()->CreateSample(stream);
}

} // namespace audio
