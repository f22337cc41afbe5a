#include "oru/io/pak_file_source.h"

namespace io {

PakFileSource::PakFileSource(const std::string& archive_name)
{
    archive_.Open(core::Singleton<Loader>::Instance()->Open(archive_name), false);
}

core::ptr<IStream> PakFileSource::Open(const std::string& name)
{
    return archive_.OpenItem(name);
}

} // namespace io
