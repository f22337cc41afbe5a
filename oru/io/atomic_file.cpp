#include "oru/io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oru/core/log.h"

namespace io {

namespace {

std::optional<std::size_t> g_failAfter;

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
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(const std::string& path, const std::string& temp, int fd)
{
    if (fd >= 0)
        ::close(fd);
    if (!temp.empty())
        ::unlink(temp.c_str());
    core::Singleton<core::Log>::Instance()->Printf("Error saving file: %s", path.c_str());
    return false;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path.back() == '/')
        return Fail(path, std::string(), -1);

    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return Fail(path, std::string(), -1);
    const std::string temp(name.data());
    CopyMode(fd, path);

    const bool failing = g_failAfter.has_value();
    const std::size_t toWrite = failing ? std::min(*g_failAfter, bytes.size()) : bytes.size();
    if (!WriteAll(fd, bytes.data(), toWrite) || failing)
        return Fail(path, temp, fd);
    if (::fsync(fd) != 0)
        return Fail(path, temp, fd);
    if (::close(fd) != 0)
        return Fail(path, temp, -1);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return Fail(path, temp, -1);
    SyncFolder(FolderOf(path));
    return true;
}

void SimulateWriteFailureAfter(std::optional<std::size_t> bytes)
{
    g_failAfter = bytes;
}

} // namespace io
