// The items of one pak archive as a data source.
#pragma once

#include <string>

#include "oru/io/loader.h"
#include "oru/io/pak_file.h"

namespace io {

class PakFileSource : public Loader::Source {
public:
    // Opens the archive through the loader's present sources; a missing
    // archive leaves the source empty. A damaged one keeps the entries
    // before the damage and is reported to the damaged-file channel: the
    // items it lost are gone whichever is asked for.
    explicit PakFileSource(const std::string& archive_name);

    core::ptr<IStream> Open(const std::string& name) override;

    // Why items may be missing, for a message to the player: "data.pak is
    // missing", "damaged pak table in data.pak: ..."; empty for a whole one.
    const std::string& GetProblem() const { return problem_; }

private:
    PakFile archive_;
    std::string problem_;
};

} // namespace io
