// The lock that lets one copy of the game run per user: a file in the
// per-user folder, locked while the holder runs. The system releases it when
// the holding process ends in any way (killed too), so no stale lock is left.
// The lock belongs to the process that took it alone: a process it starts
// (the child that shows a message box) never holds it, so a box left on the
// screen after the game was killed does not keep the next start out.
//
//   platform::InstanceLock lock;
//   if (lock.Acquire(folder + "saltglass.lock") == platform::InstanceLock::kHeldByAnother) ...
#pragma once

#include <functional>
#include <string>

namespace platform {

class InstanceLock
{
public:
    enum Result {
        kTaken,           // this object holds the lock now
        kHeldByAnother,   // another process (or object) holds it
        kUnavailable,     // the file cannot be made or locked; the reason is logged
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file (made when missing) without waiting.
    Result Acquire(const std::string& path);
    bool IsHeld() const { return fd_ >= 0; }
    // The process that held the lock when the last Acquire was refused; 0
    // when the system did not say.
    int GetHolder() const { return holder_; }

    // For tests: called just before each call that locks the file or asks
    // who holds it, with its command (F_SETLK or F_GETLK), so that a holder
    // can be made to let go in between; an empty function takes it away.
    static void SetLockCallHook(std::function<void(int command)> hook);

private:
    int fd_ = -1;
    int holder_ = 0;
};

} // namespace platform
