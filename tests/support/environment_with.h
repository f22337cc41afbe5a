// The environment of this process with some "NAME=value" variables set over
// it, for the helper processes a test starts.
#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace test_support {

inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables)
{
    std::vector<std::string> environment(variables);
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& v : variables)
            replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    return environment;
}

} // namespace test_support
