#include "oru/io/name_list.h"

#include <algorithm>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/loader.h"
#include "oru/io/stream_io.h"

namespace io {

namespace {

// A line the lists may hold as a name. A blank at either end would become
// part of a file name no one can see in the list; a byte-order mark past
// the file's start is left over from joining files, and starts no name.
bool IsName(std::string_view line)
{
    return !core::HasControlByte(line, false) && !core::HasByteOrderMark(line) &&
           (line.empty() || (line.front() != ' ' && line.back() != ' '));
}

} // namespace

NameList::NameList(std::string_view bytes)
{
    bool textAfterZero = false;
    std::string_view text = core::FileText(bytes, &textAfterZero);
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        names_.emplace_back(line);
        ++lines;
        if (problem_.empty() && !IsName(line))
            problem_ = "line " + std::to_string(lines) + " is no file name";
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && text.empty())
            ++lines;  // the zero bytes, if any, start the next line
    }
    if (problem_.empty() && textAfterZero)
        problem_ = "line " + std::to_string(std::max<std::size_t>(lines, 1)) + " is no file name";
}

std::optional<NameList> NameList::Load(const std::string& file, const std::string& shown, core::FileNeed need)
{
    const core::ptr<IStream> stream = core::Singleton<Loader>::Instance()->Open(file);
    if (!stream) {
        core::ReportMissingFile(file, need);
        return std::nullopt;
    }
    core::Log& log = core::GetLog();
    if (stream->Size() > kMaxBytes) {
        log.Printf("Error: %s is larger than %u bytes, not used", shown.c_str(), unsigned(kMaxBytes));
        core::ReportDamagedFile(file, "it is larger than " + std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    const std::optional<std::string> bytes = ReadAll(stream, kMaxBytes);
    if (!bytes) {
        log.Printf("Error: %s cannot be read", shown.c_str());
        core::ReportDamagedFile(file, "it cannot be read");
        return std::nullopt;
    }
    NameList list(*bytes);
    if (!list.problem_.empty()) {
        log.Printf("Error: %s is damaged: %s", shown.c_str(), list.problem_.c_str());
        core::ReportDamagedFile(file, list.problem_);
        return std::nullopt;
    }
    if (list.names_.size() > kMaxNames) {
        log.Printf("Error: %s has more than %u entries, not used", shown.c_str(), unsigned(kMaxNames));
        core::ReportDamagedFile(file, "it has more than " + std::to_string(kMaxNames) + " entries");
        return std::nullopt;
    }
    return list;
}

} // namespace io
