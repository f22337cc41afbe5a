// Data files on disk under a folder prefix.
#pragma once

#include <string>

#include "oru/io/loader.h"

namespace io {

class FileSystemSource : public Loader::Source {
public:
    // The root is a plain text prefix of every name: a folder root ends with
    // its own separator; the empty root is the working directory.
    explicit FileSystemSource(std::string root = std::string());

    core::ptr<IStream> Open(const std::string& name) override;

private:
    std::string root_;
};

} // namespace io
