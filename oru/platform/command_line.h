// The process's command line split into options ("-name value") and
// positional arguments, with double-quoted groups kept together.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(const std::string& text);
    CommandLine(int count, const char* const* arguments);

    // Adds the options and arguments found in the raw text.
    void Parse();

    std::string GetArgument(unsigned index) const;
    std::vector<std::string> GetArguments() const;
    bool HasOption(const std::string& name) const;
    std::string GetOption(const std::string& name) const;
    std::vector<std::string> GetOptionNames() const;

private:
    std::string raw_;
    std::map<std::string, std::string> options_;
    std::vector<std::string> arguments_;
};

}  // namespace platform
