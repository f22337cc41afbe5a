#include "oru/platform/instance_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "oru/core/log.h"

namespace platform {

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& path)
{
    if (fd_ >= 0)
        return kTaken;
    // Close-on-exec: a program the game starts must not keep the lock after
    // the game has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        core::GetLog().Printf("Error: cannot make the lock file %s (%s)", path.c_str(), std::strerror(errno));
        return kUnavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return kHeldByAnother;
        core::GetLog().Printf("Error: cannot lock %s (%s)", path.c_str(), std::strerror(error));
        return kUnavailable;
    }
    fd_ = fd;
    return kTaken;
}

} // namespace platform
