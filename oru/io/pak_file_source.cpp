#include "oru/io/pak_file_source.h"

namespace io {

PakFileSource::PakFileSource(const std::string& archive_name)
{
    const core::ptr<IStream> stream = core::Singleton<Loader>::Instance()->Open(archive_name);
    if (!stream || !stream->IsOpen()) {
        problem_ = archive_name + " is missing";
        return;
    }
    damage_ = archive_.Open(stream, false);
    if (!damage_.empty())
        problem_ = "damaged pak table in " + archive_name + ": " + damage_;
}

core::ptr<IStream> PakFileSource::Open(const std::string& name)
{
    return archive_.OpenItem(name);
}

} // namespace io
