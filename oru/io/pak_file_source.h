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

    // Why items may be missing, for a message to the player: "data.pak is
    // missing", "damaged pak table in data.pak: ..."; empty for a whole one.
    const std::string& GetProblem() const { return problem_; }
    // What is wrong with the archive's table or items ("item 343 lies past
    // the end of the file"); empty for a whole or a missing archive.
    const std::string& GetDamage() const { return damage_; }

private:
    PakFile archive_;
    std::string problem_;
    std::string damage_;
};

} // namespace io
