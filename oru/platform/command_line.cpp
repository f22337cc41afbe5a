/*
 * Turns raw text into options and positional arguments in three passes: blank splitting,
 * quoted-group joining, then option-value pairing. Parse adds without clearing, so a second call
 * repeats every argument.
 */
#include "oru/platform/command_line.h"

#include "oru/core/log.h"
#include "oru/core/tokenizer.h"

namespace platform {

CommandLine::CommandLine(const std::string& text) : raw_(text)
{
    core::Singleton<core::Log>::Instance()->Printf("raw command line: %s", raw_.c_str());
    Parse();
}

CommandLine::CommandLine(int count, const char* const* argv)
{
    for (int i = 0; i < count; ++i) {
        // Joined with blanks so that Parse splits them again; an element that itself holds a blank
        // becomes several pieces.
        raw_ += argv[i];
        raw_ += ' ';
    }
    Parse();
}

void CommandLine::Parse()
{
    // Blank-separated pieces; empty ones never count.
    std::vector<std::string> pieces;
    core::Tokenizer tokenizer(raw_, " ");
    for (auto it = tokenizer.Begin(); it != tokenizer.End(); tokenizer.Next(it)) {
        std::string piece = tokenizer.Current(it);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
    }

    // Join double-quoted groups; a group left open at the end is dropped.
    std::vector<std::string> parts;
    bool in_group = false;
    std::string group;
    for (const std::string& piece : pieces) {
        if (in_group) {
            group += ' ';
            group += piece;
            // Pieces are never empty here, so back() is defined.
            if (piece.back() == '"') {
                parts.push_back(group);
                in_group = false;
            }
        } else if (piece.size() > 1 && piece.front() == '"' && piece.back() != '"') {
            // Only a piece of two or more characters that opens with a quote and does not close
            // with one starts a group. So "a" and a lone quote stay single parts, and the quotes
            // stay in the joined part.
            group = piece;
            in_group = true;
        } else {
            parts.push_back(piece);
        }
    }

    // Options take the next part as their value.
    std::string pending;
    bool has_pending = false;
    for (const std::string& part : parts) {
        core::Singleton<core::Log>::Instance()->Printf("cl part: %s", part.c_str());
        // -w 800 "my game" -f x gives -w = 800, -f = x and the argument "my game" with its quotes.
        // A part like -5 counts as an option, an option followed by another option keeps an empty
        // value, and a repeated option takes the later value.
        if (part.size() >= 2 && part[0] == '-') {
            options_[part] = std::string();
            pending = part;
            has_pending = true;
        } else if (has_pending) {
            options_[pending] = part;
            has_pending = false;
        } else {
            arguments_.push_back(part);
        }
    }
}

std::string CommandLine::GetArgument(unsigned index) const
{
    return index < arguments_.size() ? arguments_[index] : std::string();
}

std::vector<std::string> CommandLine::GetArguments() const
{
    return arguments_;
}

bool CommandLine::HasOption(const std::string& name) const
{
    return options_.count(name) != 0;
}

std::string CommandLine::GetOption(const std::string& name) const
{
    auto found = options_.find(name);
    return found != options_.end() ? found->second : std::string();
}

std::vector<std::string> CommandLine::GetOptionNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : options_) {
        names.push_back(entry.first);
    }
    return names;
}

}  // namespace platform
