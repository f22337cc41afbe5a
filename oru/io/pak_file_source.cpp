/*
 * Opens one pak archive through the loader and serves its items by name. The constructor records a
 * missing archive or damaged table in problem_.
 */
#include "oru/io/pak_file_source.h"

#include "oru/core/damaged_files.h"

namespace io {

PakFileSource::PakFileSource(const std::string& archive_name)
{
    const core::ptr<IStream> stream = core::Singleton<Loader>::Instance()->Open(archive_name);
    if (!stream || !stream->IsOpen()) {
        problem_ = archive_name + " is missing";
        return;
    }
    // Not preloaded, so each item is read later from the archive stream through a window over it.
    const std::string damage = archive_.Open(stream, false);
    if (damage.empty())
        return;
    problem_ = "damaged pak table in " + archive_name + ": " + damage;
    core::ReportDamagedFile(archive_name, damage);
}

core::ptr<IStream> PakFileSource::Open(const std::string& name)
{
    return archive_.OpenItem(name);
}

} // namespace io
