// The items of one pak archive as a data source.
#pragma once

#include <string>

#include "oru/io/loader.h"
#include "oru/io/pak_file.h"

namespace io {

class PakFileSource : public Loader::Source {
public:
    // Opens the archive through the loader's present sources; a missing
    // archive leaves the source empty.
    explicit PakFileSource(const std::string& archive_name);

    core::ptr<IStream> Open(const std::string& name) override;

private:
    PakFile archive_;
};

} // namespace io
