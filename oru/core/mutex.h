// The log's lock: lock without time-out, unlock, re-entry by the owner.
#pragma once

#include <mutex>

namespace core {

class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Scoped guard: locks in the constructor, unlocks in the destructor.
class MutexLock
{
public:
    explicit MutexLock(Mutex* mutex) : mutex_(mutex) { mutex_->Lock(); }
    ~MutexLock() { mutex_->Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* mutex_;
};

} // namespace core
