#include "oru/platform/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oru/core/log.h"

namespace platform {
namespace {

// A record lock, unlike a whole-file lock, is not shared with a forked
// child. It is the process's, though: a second object of this process would
// be given it again, and closing any descriptor of the file drops it. The
// files this process holds are therefore kept here and never opened twice.
using FileId = std::pair<dev_t, ino_t>;

// Never destroyed: a lock held until the process ends is let go by its
// destructor among the other statics, in no set order.
std::mutex& HeldMutex()
{
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}

std::set<FileId>& Held()
{
    static std::set<FileId>& held = *new std::set<FileId>;
    return held;
}

bool HeldHere(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    std::lock_guard<std::mutex> lock(HeldMutex());
    return Held().count(FileId(info.st_dev, info.st_ino)) != 0;
}

std::function<void(int)>& LockCallHook()
{
    static std::function<void(int)>& hook = *new std::function<void(int)>;
    return hook;
}

int LockCall(int fd, int command, struct flock* range)
{
    if (LockCallHook())
        LockCallHook()(command);
    return ::fcntl(fd, command, range);
}

struct flock WholeFile(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

} // namespace

void InstanceLock::SetLockCallHook(std::function<void(int command)> hook)
{
    LockCallHook() = std::move(hook);
}

InstanceLock::~InstanceLock()
{
    if (fd_ < 0)
        return;
    struct stat info {};
    if (::fstat(fd_, &info) == 0) {
        std::lock_guard<std::mutex> lock(HeldMutex());
        Held().erase(FileId(info.st_dev, info.st_ino));
    }
    ::close(fd_);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& path)
{
    if (fd_ >= 0)
        return kTaken;
    holder_ = 0;
    if (HeldHere(path)) {
        holder_ = int(::getpid());
        return kHeldByAnother;
    }
    // Close-on-exec: a program the game starts must not keep the file open
    // after the game has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        core::GetLog().Printf("Error: cannot make the lock file %s (%s)", path.c_str(), std::strerror(errno));
        return kUnavailable;
    }
    struct flock range = WholeFile(F_WRLCK);
    int freedMeanwhile = 0;
    while (LockCall(fd, F_SETLK, &range) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            struct flock holder = WholeFile(F_WRLCK);
            const bool asked = LockCall(fd, F_GETLK, &holder) == 0;
            // The holder let go between the two calls: the lock is free, and
            // nobody is left to name.
            if (asked && holder.l_type == F_UNLCK && ++freedMeanwhile < 3)
                continue;
            if (asked && holder.l_type != F_UNLCK)
                holder_ = int(holder.l_pid);
            ::close(fd);
            return kHeldByAnother;
        }
        ::close(fd);
        core::GetLog().Printf("Error: cannot lock %s (%s)", path.c_str(), std::strerror(error));
        return kUnavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        std::lock_guard<std::mutex> lock(HeldMutex());
        Held().insert(FileId(info.st_dev, info.st_ino));
    }
    fd_ = fd;
    return kTaken;
}

} // namespace platform
