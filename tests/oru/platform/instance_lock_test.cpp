// The lock that keeps a second copy of the game from running: one holder at
// a time, and the system frees it when the holding process ends, also when it
// is killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "oru/platform/instance_lock.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::InstanceLock;

// Another process that takes the lock and waits to be killed; with a child
// of its own (as the process that shows a message box) when asked. The
// holder's number; *box is the child's, 0 when the lock was not taken.
pid_t StartHolder(const std::string& path, bool withBox, pid_t* box)
{
    *box = 0;
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        InstanceLock held;
        pid_t child = -1;
        if (held.Acquire(path) == InstanceLock::kTaken)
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
    const pid_t holder = StartHolder(path, false, &taken);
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
    const pid_t holder = StartHolder(path, true, &box);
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
