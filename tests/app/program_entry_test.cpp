// A start that finds the lock held waits a moment for the running copy's
// window, trying the lock again at each look: a copy that is just ending
// leaves it the lock, and the start goes on as an ordinary one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/program_entry.h"
#include "compat/win32/test_switches.h"
#include "oru/platform/instance_lock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scratch_folder.h"

namespace program_entry_test {
namespace {

using platform::InstanceLock;

TEST(FindRunningCopy, AHolderThatLetsGoDuringTheWaitLeavesTheLockToThisStart)
{
    const struct {
        int letGoAt;  // the look before which the holder ends; 0: none holds, -1: it never lets go
        InstanceLock::Result lock;
        int looks;
    } cases[] = {
        {0, InstanceLock::kTaken, 0},
        {1, InstanceLock::kTaken, 1},
        {3, InstanceLock::kTaken, 3},
        {40, InstanceLock::kTaken, 40},
        {-1, InstanceLock::kHeldByAnother, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("let go at look " + std::to_string(c.letGoAt));
        test_support::ScratchFolder folder;
        const std::string path = (folder.Path() / "saltglass.lock").string();
        pid_t holder = 0;
        if (c.letGoAt != 0) {
            pid_t taken = 0;
            holder = test_support::StartLockHolder(path, false, &taken);
            ASSERT_GT(taken, 0);
        }
        // Each look but the first follows a pause; the holder ends in the
        // pause before its look, so the test waits on nothing but the holder.
        std::vector<DWORD> pauses;
        compat_win32_TestSetSleepHook([&](DWORD ms) {
            pauses.push_back(ms);
            if (int(pauses.size()) == c.letGoAt) {
                kill(holder, SIGKILL);
                waitpid(holder, nullptr, 0);
                holder = 0;
            }
        });
        InstanceLock lock;
        const RunningCopy found = FindRunningCopy(lock, path);
        compat_win32_TestSetSleepHook(nullptr);
        EXPECT_EQ(found.window, nullptr);
        EXPECT_EQ(found.lock, c.lock);
        EXPECT_EQ(lock.IsHeld(), c.lock == InstanceLock::kTaken);
        EXPECT_EQ(pauses, std::vector<DWORD>(size_t(c.looks), 50));
        // Refused, it names the process that holds the lock at the last look.
        if (c.lock == InstanceLock::kHeldByAnother) {
            EXPECT_EQ(lock.GetHolder(), holder);
        }
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }
}

// A copy that ends between this start's refusal and its question who holds
// the lock leaves the lock at once: the start goes on without a pause.
TEST(FindRunningCopy, AHolderThatLetsGoBeforeTheQuestionLeavesTheLockAtOnce)
{
    test_support::ScratchFolder folder;
    const std::string path = (folder.Path() / "saltglass.lock").string();
    pid_t taken = 0;
    pid_t holder = test_support::StartLockHolder(path, false, &taken);
    ASSERT_GT(taken, 0);
    InstanceLock::SetLockCallHook([&](int command) {
        if (command == F_GETLK && holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
            holder = 0;
        }
    });
    std::vector<DWORD> pauses;
    compat_win32_TestSetSleepHook([&](DWORD ms) { pauses.push_back(ms); });
    InstanceLock lock;
    const RunningCopy found = FindRunningCopy(lock, path);
    compat_win32_TestSetSleepHook(nullptr);
    InstanceLock::SetLockCallHook(nullptr);
    EXPECT_EQ(holder, 0) << "the holder was never asked about";
    EXPECT_EQ(found.lock, InstanceLock::kTaken);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(pauses, std::vector<DWORD>());
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
}

} // namespace
} // namespace program_entry_test
