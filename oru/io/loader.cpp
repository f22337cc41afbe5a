#include "oru/io/loader.h"

#include <string_view>

#include "oru/core/log.h"
#include "oru/io/file_system_source.h"

namespace io {

Loader::Loader()
{
    sources_.push_back(core::ptr<Source>(new FileSystemSource()));
}

core::ptr<IStream> Loader::Open(const std::string& name)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    if (!IsSafeName(name)) {
        log->Printf("LOAD: refused name outside the data folders: %s", name.c_str());
        return core::ptr<IStream>();
    }
    log->Printf("LOAD: %s", name.c_str());
    for (const core::ptr<Source>& source : sources_) {
        core::ptr<IStream> stream = source->Open(name);
        if (stream)
            return stream;
    }
    return core::ptr<IStream>();
}

void Loader::AddSource(const core::ptr<Source>& source)
{
    sources_.push_back(source);
}

void Loader::Clear()
{
    sources_.clear();
}

bool Loader::IsSafeName(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Drive letters ("C:") are absolute on the platform the data was made for.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // "a//b", "./a" and "a/." name the file "a/b" or "a" by another
        // spelling: one file, one name.
        const std::string_view segment(name.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace io
