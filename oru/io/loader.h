// Opens every data file by name through an ordered list of data sources;
// the first source that has the name wins. Nothing is cached here.
//
//   core::ptr<io::IStream> s = core::Singleton<io::Loader>::Instance()->Open("data/levels.xml");
#pragma once

#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/io/i_stream.h"

namespace io {

class Loader {
public:
    // One place data files come from.
    class Source {
    public:
        virtual ~Source() = default;
        // A stream at the start of the named data, or an empty handle.
        virtual core::ptr<IStream> Open(const std::string& name) = 0;
    };

    // Holds one source: the working directory.
    Loader();

    // Logs "LOAD: name" and answers the first source's stream. Names that
    // could leave the data roots are refused with one log line.
    core::ptr<IStream> Open(const std::string& name);
    void AddSource(const core::ptr<Source>& source);
    void Clear();

    // A name stays inside its data root and has one spelling: relative, no
    // empty, "." or ".." segment, no backslash, no zero byte.
    static bool IsSafeName(const std::string& name);

private:
    std::vector<core::ptr<Source>> sources_;
};

} // namespace io
