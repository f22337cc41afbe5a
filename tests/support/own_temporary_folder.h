// A process's own temporary folder, for the test and fuzz replay drivers:
// made under the temporary folder the process was given, and named in
// TMPDIR for everything the process and the processes it starts make; at
// the end whatever is left in it is named, and it goes.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// Makes "$TMPDIR/<prefix>_XXXXXX" (/tmp without TMPDIR) and points TMPDIR
// at it; the empty text, with TMPDIR as it was, when it cannot be made.
inline std::string MakeOwnTemporaryFolder(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::string();
    setenv("TMPDIR", pattern.c_str(), 1);
    return pattern;
}

// The names of what is in the folder, each after a blank; empty when it
// holds nothing.
inline std::string LeftInFolder(const std::string& folder)
{
    std::error_code error;
    std::string left;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error))
        left += " " + entry.path().filename().string();
    return left;
}

} // namespace test_support
