#include "oru/io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oru/core/log.h"

namespace io {

namespace {

std::optional<std::size_t> g_failAfter;

// Temporaries are named PATH.tmp-XXXXXX: a name no other file beside a save has.
constexpr const char* kTemporaryMark = ".tmp-";

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The new file gets the old one's permissions, or those a plain fopen would
// give, instead of mkstemp's owner-only mode.
void CopyMode(int fd, const std::string& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

// The rename itself reaches the disk only with its folder; a folder that
// cannot be synced does not undo the replacement.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The reason (no space, read-only, permission) goes into the line, so a player can tell what to fix.
bool Fail(const std::string& path, const std::string& temp, int fd, int error)
{
    if (fd >= 0)
        ::close(fd);
    if (!temp.empty())
        ::unlink(temp.c_str());
    core::Singleton<core::Log>::Instance()->Printf("Error saving file: %s (%s)", path.c_str(), std::strerror(error));
    return false;
}

std::string BaseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryOf(const std::string& name, const std::string& base)
{
    const std::string prefix = base + kTemporaryMark;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A save killed between making its temporary file and the rename leaves the temporary
// behind; the next save of the same file removes it, so they never pile up.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, base))
            stale.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink(name.c_str());
}

// The offset just past the file's last line feed (0 without one), read
// backwards from its end; size when the file cannot be read, so nothing is cut.
off_t EndOfLastLine(const std::string& path, off_t size)
{
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return size;
    char block[4096];
    off_t end = size;
    off_t found = size;
    while (end > 0) {
        const off_t start = end > off_t(sizeof block) ? end - off_t(sizeof block) : 0;
        const ssize_t got = ::pread(reader, block, std::size_t(end - start), start);
        if (got != end - start)
            break;
        const void* hit = ::memrchr(block, '\n', std::size_t(got));
        if (hit != nullptr) {
            found = start + (static_cast<const char*>(hit) - block) + 1;
            break;
        }
        end = start;
        if (end == 0)
            found = 0;
    }
    ::close(reader);
    return found;
}

// Whether the bytes from start to end (the last line, without its line
// feed) make a whole row; *tail holds them then. A line longer than any row
// is none.
bool WholeRowAt(const std::string& path, off_t start, off_t end,
                const std::function<bool(const std::string&)>& isWholeRow, std::string* tail)
{
    constexpr off_t kLongestRow = 64 * 1024;
    if (end - start > kLongestRow)
        return false;
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return false;
    tail->assign(std::size_t(end - start), '\0');
    const ssize_t got = ::pread(reader, tail->data(), tail->size(), start);
    ::close(reader);
    if (got != end - start)
        return false;
    std::string row = *tail;
    if (!row.empty() && row.back() == '\r')
        row.pop_back();
    return isWholeRow(row);
}

// What ends the kept row: the line end the new bytes end with, less a
// carriage return the row already has.
std::string LineEnd(const std::string& bytes, const std::string& row)
{
    const bool crlf = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
    if (!crlf)
        return "\n";
    return !row.empty() && row.back() == '\r' ? "\n" : "\r\n";
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path.back() == '/')
        return Fail(path, std::string(), -1, EINVAL);
    RemoveStaleTemporaries(path);

    std::string pattern = path + kTemporaryMark + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(path, std::string(), -1, errno);
    const std::string temp(name.data());
    CopyMode(fd, path);

    const bool failing = g_failAfter.has_value();
    const std::size_t toWrite = failing ? std::min(*g_failAfter, bytes.size()) : bytes.size();
    if (!WriteAll(fd, bytes.data(), toWrite))
        return Fail(path, temp, fd, errno);
    if (failing)
        return Fail(path, temp, fd, ENOSPC);
    if (::fsync(fd) != 0)
        return Fail(path, temp, fd, errno);
    if (::close(fd) != 0)
        return Fail(path, temp, -1, errno);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return Fail(path, temp, -1, errno);
    SyncFolder(FolderOf(path));
    return true;
}

bool AppendToFile(const std::string& path, const std::string& bytes, const std::string& header,
                  const std::function<bool(const std::string&)>& isWholeRow)
{
    core::Log* log = core::Singleton<core::Log>::Instance();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        log->Printf("Error writing file: %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    off_t before = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
    std::string lineEnd;
    if (before > 0) {
        // A row cut short by a kill has no play time or result and would stay
        // for good: it goes, back to the end of the last whole line. A whole
        // row that lacks only its line end stays, and gets one.
        const off_t whole = EndOfLastLine(path, before);
        std::string last;
        if (whole != before && isWholeRow && WholeRowAt(path, whole, before, isWholeRow, &last))
            lineEnd = LineEnd(bytes, last);
        else if (whole != before && ::ftruncate(fd, whole) == 0)
            before = whole;
    }
    std::string text = before == 0 ? header : lineEnd;
    text += bytes;

    const bool failing = g_failAfter.has_value();
    const std::size_t toWrite = failing ? std::min(*g_failAfter, text.size()) : text.size();
    int error = 0;
    if (!WriteAll(fd, text.data(), toWrite))
        error = errno;
    else if (failing)
        error = ENOSPC;
    else if (::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (error != 0 && S_ISREG(info.st_mode)) {
        // A row cut short would glue the next one onto it.
        if (::ftruncate(fd, before) == 0)
            ::fsync(fd);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    log->Printf("Error writing file: %s (%s)", path.c_str(), std::strerror(error));
    return false;
}

void SimulateWriteFailureAfter(std::optional<std::size_t> bytes)
{
    g_failAfter = bytes;
}

} // namespace io
