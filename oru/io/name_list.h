// The game's lists of file names, one a line: the screens' preload lists
// ("data/preload_" + name) and the pictures never kept ("data/txexceptions").
// One reader for both, so the check and the loading take the same names.
//
// The text rules of every text file the game reads hold (core::FileText: a
// byte-order mark at the start is skipped, zero bytes at the end end the
// text). A line ends at a line feed, and a carriage return before it, or
// at the very end, belongs to the line end. Every line is a name, an empty
// one in the middle included; a line feed at the end ends the last line
// and adds no name, so an empty file lists none. A control byte in a line,
// a blank at a name's start or end, a byte-order mark anywhere but the
// file's start, or text after the zero bytes, is damage, told with its line.
//
//   if (const std::optional<io::NameList> list =
//           io::NameList::Load("data/txexceptions", "data/txexceptions", core::FileNeed::kOptional))
//       for (const std::string& name : list->GetNames()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oru/core/damaged_files.h"

namespace io {

class NameList
{
public:
    // Lists larger than this, or of more names, are refused as damaged.
    static constexpr std::uint32_t kMaxBytes = 1024 * 1024;
    static constexpr std::size_t kMaxNames = 10000;

    // The list a file's bytes hold.
    explicit NameList(std::string_view bytes);

    // Opens the file through the loader and reads it once. A missing file
    // gives nothing and is reported missing unless the caller can do
    // without it (the never-kept pictures); a damaged one (too large,
    // unreadable, of too many names, or as above) gives nothing, logs why
    // under the name `shown` ("preload list data/preload_main") and is
    // reported to the damaged-files channel.
    static std::optional<NameList> Load(const std::string& file, const std::string& shown,
                                        core::FileNeed need = core::FileNeed::kNeeded);

    const std::vector<std::string>& GetNames() const { return names_; }
    // Why the bytes are no list ("line 3 is no file name"); empty when they
    // are one.
    const std::string& GetProblem() const { return problem_; }

private:
    std::vector<std::string> names_;
    std::string problem_;
};

} // namespace io
