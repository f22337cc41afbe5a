/*
 * Opens data by joining root and name as plain text; a file that fails to open gives an empty
 * handle.
 */
#include "oru/io/file_system_source.h"

#include <utility>

#include "oru/io/file.h"

namespace io {

FileSystemSource::FileSystemSource(std::string root) : root_(std::move(root)) {}

core::ptr<IStream> FileSystemSource::Open(const std::string& name)
{
    core::ptr<IStream> file(new File(root_ + name, File::kRead));
    if (!file->IsOpen())
        return core::ptr<IStream>();
    return file;
}

} // namespace io
