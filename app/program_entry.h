// The program entry: everything main does after the interpreter's process
// set-up. Refuses to start without "play.url", lets one copy run, opens
// "log.txt", installs the platform and the renderer, runs the application
// and opens "play.url" when the game ends. 0 on every path it returns by,
// except an install without "play.url" and a game ended by a file it
// needs (1).
#pragma once

#include <string>

#include "compat/win32/windows.h"
#include "oru/platform/instance_lock.h"

int RunProgram();

// What a start finds of a copy that runs already.
struct RunningCopy
{
    HWND window = nullptr;  // its window, when one shows
    platform::InstanceLock::Result lock = platform::InstanceLock::kUnavailable;  // at the last look
};

// Takes the lock on path and looks for a running copy's window. A copy that
// holds the lock may still be starting, before its window is made, or ending:
// while the lock is held and no window shows, it is looked for again, 40
// times 50 ms apart, and the lock tried again at each look. The window is
// looked for once also when no lock can be had (a read-only home).
RunningCopy FindRunningCopy(platform::InstanceLock& lock, const std::string& path);
