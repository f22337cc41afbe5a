/*
 * Keeps the game's settings as key-value text, read from a defaults file and the user's config
 * file and written back to the user's file. Parse splits a stream into lines, checks each with
 * IsWellFormedLine and hands it to ParseLine. Write emits only values that differ from the
 * defaults, quoting where NeedsQuotes asks, and SaveUserFile replaces the file atomically. Set
 * refuses any setting that Parse would not read back unchanged. In Get, the selected user's own
 * values take precedence, and Set updates them too.
 */
#include "settings/config.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/atomic_file.h"
#include "oru/io/file.h"
#include "oru/io/loader.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"
#include "settings/users.h"

namespace {

// An empty name turns off both loading and saving of the user file.
std::string g_fileName = "config.cfg";

// A configuration file has no business being larger than this.
constexpr std::uint32_t kMaxFileBytes = 4 * 1024 * 1024;

// A text made only of the given characters trims to an empty view.
std::string_view TrimLeft(std::string_view text, const char* characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, const char* characters)
{
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Values the reader would change are written in quotes: those beginning with
// a quote, and those beginning or ending with a character the reader trims.
bool NeedsQuotes(const std::string& text)
{
    // Example: " x" and "x " are written in quotes, as is a value that starts with a quote; "a b"
    // is not, since only its ends would be trimmed.
    const char* trimmed = " \t\r\n";
    return !text.empty() && (text.front() == '"' || std::strchr(trimmed, text.front()) != nullptr ||
                             std::strchr(trimmed, text.back()) != nullptr);
}

bool HasLineBreakOrZero(const std::string& text)
{
    // The length 3 keeps the zero byte in the set, where a plain string literal would stop before
    // it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A key the reader gives back as it is: blanks at its ends would be
// trimmed, and written first, a key starting with a byte-order mark would
// read back as the file's mark and be lost (the reader takes no line
// holding one).
bool IsWritableKey(const std::string& key)
{
    return !key.empty() && key.find('=') == std::string::npos && key[0] != '#' &&
           !HasLineBreakOrZero(key) && !core::HasByteOrderMark(key) && std::strchr(" \t", key.front()) == nullptr &&
           std::strchr(" \t", key.back()) == nullptr;
}

// The key as it may appear in a log line: one line, no zero byte.
std::string Printable(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = '?';
    }
    return out;
}

// Whether a line of the file is one the format allows: blank, a comment, or
// a key and a value without control bytes or a byte-order mark. Anything
// else is damage (a cut file ended in garbage, files joined), though the
// reader keeps what it can.
bool IsWellFormedLine(std::string_view raw)
{
    if (core::HasByteOrderMark(raw))
        return false;
    // Right trimming also drops '\r', so lines that end in CRLF pass.
    const std::string_view line = TrimRight(TrimLeft(raw, " \t"), " \t\r");
    if (line.empty() || line[0] == '#')
        return true;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    return !TrimRight(line.substr(0, equals), " \t").empty() && !core::HasControlByte(line, true);
}

} // namespace

Config::Config()
{
    LoadUserFile();
}

Config::~Config()
{
    SaveUserFile();
}

Value Config::Get(const std::string& key) const
{
    // A value the selected user has set wins over the file's. UNSET falls through to values_, and
    // a key found nowhere gives an unset Value.
    if (const core::ptr<User> player = core::Singleton<Users>::Instance()->GetSelected()) {
        Value own = player->Get(key);
        if (own.GetType() != Value::UNSET)
            return own;
    }
    const auto found = values_.find(key);
    return found == values_.end() ? Value() : found->second;
}

void Config::Set(const std::string& key, const Value& value)
{
    const std::string text = value.ToString();
    if (!IsWritableKey(key) || HasLineBreakOrZero(text) || core::HasByteOrderMark(text)) {
        core::Singleton<core::Log>::Instance()->Printf(
            "Config::Set refused the setting %s: it would not read back as it is",
            Printable(key).c_str());
        return;
    }
    // Each accepted Set rewrites the user file at once.
    values_[key] = value;
    SaveUserFile();

    Users* users = core::Singleton<Users>::Instance();
    if (const core::ptr<User> player = users->GetSelected()) {
        // The user's copy is written too, so Get keeps answering this value for that user.
        player->Set(key, value);
        users->Commit();
    }
}

void Config::LoadDefaults(const std::string& name)
{
    const core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(name);
    if (!stream) {
        core::ReportMissingFile(name);
        return;
    }
    // Defaults go into both defaults_ and values_. A damaged or unreadable file is reported with
    // Parse's reason, and a missing one as missing.
    const std::string problem = Parse(stream, true);
    if (!problem.empty())
        core::ReportDamagedFile(name, problem);
}

void Config::LoadUserFile()
{
    if (g_fileName.empty())
        return;
    // A file that does not open makes Parse return at once, leaving the values as they are.
    Parse(core::ptr<io::IStream>(new io::File(g_fileName, io::File::kRead)), false);
}

void Config::SetFileName(const std::string& name)
{
    g_fileName = name;
}

const std::string& Config::GetFileName()
{
    return g_fileName;
}

std::string Config::Parse(const core::ptr<io::IStream>& stream, bool toDefaults)
{
    if (!stream || !stream->IsOpen())
        return std::string();
    core::Log* log = core::Singleton<core::Log>::Instance();
    // The size is checked before anything is read, so an oversized file is refused without being
    // loaded.
    if (stream->Size() > kMaxFileBytes) {
        log->Printf("Config: %s is larger than %u bytes and is not read", stream->GetName().c_str(), kMaxFileBytes);
        return "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    }
    const std::optional<std::string> bytes = io::ReadAll(stream, kMaxFileBytes);
    if (!bytes) {
        log->Printf("Config: %s cannot be read", stream->GetName().c_str());
        return "it cannot be read";
    }
    bool textAfterZero = false;
    std::string_view text = core::FileText(*bytes, &textAfterZero);
    std::size_t damaged = 0;
    std::size_t lines = 0;
    for (;;) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++lines;
        if (damaged == 0 && !IsWellFormedLine(line))
            damaged = lines;
        // Lines that hold a byte-order mark are never parsed, which is why IsWritableKey refuses
        // keys with one.
        if (!core::HasByteOrderMark(line))
            ParseLine(line, toDefaults);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    // Text after a zero byte is blamed on the last line counted.
    if (damaged == 0 && textAfterZero)
        damaged = lines;
    if (damaged == 0)
        return std::string();
    const std::string problem = "line " + std::to_string(damaged) + " does not read";
    log->Printf("Config: %s is damaged: %s", stream->GetName().c_str(), problem.c_str());
    return problem;
}

void Config::ParseLine(std::string_view raw, bool toDefaults)
{
    const std::string_view line = TrimLeft(raw, " \t");
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    std::string_view key = line.substr(0, equals);
    // '#' is tested after the leading blanks are gone, so "  # a = b" counts as a comment.
    if (!key.empty() && key[0] == '#')
        return;
    key = TrimRight(key, " \t\r");
    std::string_view value = TrimRight(TrimLeft(line.substr(equals + 1), " \t\r\n"), " \t\r\n");
    // Example: name = "  x " gives the value "  x " with its blanks kept, and a leading quote with
    // no closing one is still dropped.
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        if (!value.empty() && value.back() == '"')
            value.remove_suffix(1);
    }
    if (key.empty())
        return;
    const std::string name(key);
    if (toDefaults)
        defaults_[name] = Value(std::string(value));
    values_[name] = Value(std::string(value));
}

void Config::Write(const core::ptr<io::IStream>& stream) const
{
    if (!stream || !stream->IsOpen())
        return;
    for (const auto& [key, value] : values_) {
        const std::string text = value.ToString();
        const auto fallback = defaults_.find(key);
        // Values equal to their default are left out, so the file holds only what differs from the
        // defaults.
        if (fallback != defaults_.end() && fallback->second.ToString() == text)
            continue;
        const std::string shown = NeedsQuotes(text) ? '"' + text + '"' : text;
        // Lines end in CRLF, and the reader trims the '\r' off keys and values.
        const std::string line = key + " = " + shown + "\r\n";
        stream->Write(line.data(), static_cast<std::uint32_t>(line.size()));
    }
}

void Config::SaveUserFile() const
{
    if (g_fileName.empty())
        return;
    // The settings are written to memory first, so WriteFileAtomically replaces the file whole
    // instead of line by line.
    const core::ptr<io::IStream> out(new io::MemoryStream());
    Write(out);
    if (const std::optional<std::string> bytes = io::ReadAll(out))
        io::WriteFileAtomically(g_fileName, *bytes);
}
