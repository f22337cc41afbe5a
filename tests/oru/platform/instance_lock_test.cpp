// The lock that keeps a second copy of the game from running: one holder at
// a time, and the system frees it when the holding process ends, also when it
// is killed.
#include <gtest/gtest.h>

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
