// The lock that keeps a second copy of the game from running: one holder at
// a time, and the system frees it when the holding process ends, also when it
// is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "oru/platform/instance_lock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::InstanceLock;

using test_support::StartLockHolder;

TEST(InstanceLock, OneHolderAtATimeAndTheLockGoesWithItsHolder)
{
    test_support::ScratchFolder folder;
    const std::string path = (folder.Path() / "saltglass.lock").string();
    {
        InstanceLock first;
        InstanceLock second;
        EXPECT_EQ(first.Acquire(path), InstanceLock::kTaken);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(second.Acquire(path), InstanceLock::kHeldByAnother);
        EXPECT_FALSE(second.IsHeld());
    }
    // Another process holds it until it is killed; then it is free again.
    pid_t taken = 0;
    const pid_t holder = StartLockHolder(path, false, &taken);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(taken, holder);
    InstanceLock mine;
    EXPECT_EQ(mine.Acquire(path), InstanceLock::kHeldByAnother);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(mine.Acquire(path), InstanceLock::kTaken);
}

// The holder's children (the process that shows a message box) never hold
// the lock: when the holder is killed while its box shows, the next start
// gets the lock although the box's process lives on. A refused start learns
// which process holds it.
TEST(InstanceLock, TheHoldersChildrenDoNotKeepTheLock)
{
    test_support::ScratchFolder folder;
    const std::string path = (folder.Path() / "saltglass.lock").string();
    pid_t box = 0;
    const pid_t holder = StartLockHolder(path, true, &box);
    ASSERT_GT(holder, 0);
    ASSERT_GT(box, 0);
    InstanceLock mine;
    EXPECT_EQ(mine.Acquire(path), InstanceLock::kHeldByAnother);
    EXPECT_EQ(mine.GetHolder(), holder);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(kill(box, 0), 0);
    EXPECT_EQ(mine.Acquire(path), InstanceLock::kTaken);
    kill(box, SIGKILL);
    // Another object of this process is refused too, and named this process.
    InstanceLock again;
    EXPECT_EQ(again.Acquire(path), InstanceLock::kHeldByAnother);
    EXPECT_EQ(again.GetHolder(), getpid());
    EXPECT_TRUE(mine.IsHeld());
}

// The holder lets go between the refusal and the question who holds it: the
// lock is asked for again at once, and taken. A lock that keeps changing
// hands (a new holder takes it before each new ask) is given up after the
// third such question, as held by nobody that can be named.
TEST(InstanceLock, AHolderThatLetsGoBeforeTheQuestionLeavesTheLock)
{
    const struct {
        int letGoes;
        InstanceLock::Result result;
    } cases[] = {
        {1, InstanceLock::kTaken},
        {2, InstanceLock::kTaken},
        {3, InstanceLock::kHeldByAnother},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("let go " + std::to_string(c.letGoes) + " times");
        test_support::ScratchFolder folder;
        const std::string path = (folder.Path() / "saltglass.lock").string();
        pid_t taken = 0;
        pid_t holder = StartLockHolder(path, false, &taken);
        ASSERT_GT(taken, 0);
        const pid_t self = getpid();
        int letGone = 0;
        // The holders are forked with the hook in place: only this process
        // acts on it.
        InstanceLock::SetLockCallHook([&](int command) {
            if (getpid() != self)
                return;
            if (command == F_GETLK && holder > 0) {
                kill(holder, SIGKILL);
                waitpid(holder, nullptr, 0);
                holder = 0;
                ++letGone;
            } else if (command == F_SETLK && holder == 0 && letGone < c.letGoes) {
                holder = StartLockHolder(path, false, &taken);
            }
        });
        InstanceLock lock;
        const InstanceLock::Result result = lock.Acquire(path);
        InstanceLock::SetLockCallHook(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lock.IsHeld(), c.result == InstanceLock::kTaken);
        EXPECT_EQ(lock.GetHolder(), 0);
        EXPECT_EQ(letGone, c.letGoes);
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }
}

TEST(InstanceLock, AFileThatCannotBeMadeSaysWhy)
{
    test_support::ScratchFolder folder;
    folder.Put("file", "x");
    test_support::LogCapture log;
    InstanceLock lock;
    const std::string path = (folder.Path() / "file" / "saltglass.lock").string();
    EXPECT_EQ(lock.Acquire(path), InstanceLock::kUnavailable);
    EXPECT_TRUE(log.Contains("Error: cannot make the lock file " + path + " (Not a directory)"));
}

} // namespace
