// Another process that takes the instance lock and holds it until it is
// killed, as a running copy of the game does.
//
//   pid_t box = 0;
//   const pid_t holder = test_support::StartLockHolder(path, false, &box);
//   ...
//   kill(holder, SIGKILL);
//   waitpid(holder, nullptr, 0);
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "oru/platform/instance_lock.h"

namespace test_support {

// With a child of its own (as the process that shows a message box) when
// asked. The holder's number; *box is the child's (the holder's own number
// without one), 0 when the lock was not taken.
inline pid_t StartLockHolder(const std::string& path, bool withBox, pid_t* box)
{
    *box = 0;
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        platform::InstanceLock held;
        pid_t child = -1;
        if (held.Acquire(path) == platform::InstanceLock::kTaken)
            child = withBox ? fork() : getpid();
        if (child == 0) {
            pause();
            _exit(0);
        }
        if (write(ready[1], &child, sizeof child) != sizeof child)
            _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    if (holder > 0 && read(ready[0], box, sizeof *box) != sizeof *box)
        *box = 0;
    close(ready[0]);
    return holder;
}

} // namespace test_support
