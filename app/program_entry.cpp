#include "app/program_entry.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/nx_app.h"
#include "compat/win32/shellapi.h"
#include "compat/win32/windows.h"
#include "oru/core/log.h"
#include "oru/io/file.h"
#include "oru/platform/command_line.h"
#include "oru/platform/instance_lock.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace {

using platform::InstanceLock;

// The parsed command line; kept, and read by nothing.
platform::CommandLine g_commandLine;

// Held until the process ends.
InstanceLock g_instanceLock;

// The per-user folder, made when missing, ending in a slash (or the one
// place the game uses without one); the platform that knows it is not
// installed yet.
std::string LockFolder()
{
    std::string problem;
    return platform::PlatformWin32::PerUserFolder("Brinemark", &problem);
}

// A lock held by a process without a window of the game (a copy that hangs,
// another program on the file): said on standard error and added to the log
// of the running copy, which is left whole otherwise.
void ReportHeldLock(const std::string& path, int holder)
{
    const std::string text = "Error: the game did not start: " +
                             (holder > 0 ? "process " + std::to_string(holder) : std::string("another process")) +
                             " holds " + path + " and no window of the game shows";
    std::fprintf(stderr, "%s\n", text.c_str());
    if (std::FILE* log = std::fopen("log.txt", "abe")) {
        std::fprintf(log, "%s\r\n", text.c_str());
        std::fclose(log);
    }
}

} // namespace

RunningCopy FindRunningCopy(InstanceLock& lock, const std::string& path)
{
    RunningCopy found;
    found.lock = lock.Acquire(path);
    found.window = FindWindowA("Saltglass", nullptr);
    for (int k = 0; found.window == nullptr && found.lock == InstanceLock::kHeldByAnother && k < 40; ++k) {
        Sleep(50);
        // A holder that lets go meanwhile (a copy that is just ending) leaves
        // the lock to this start.
        found.lock = lock.Acquire(path);
        found.window = FindWindowA("Saltglass", nullptr);
    }
    return found;
}

int RunProgram()
{
    // The installation's shortcut must be there: without it the install is
    // broken, and a launcher must not see success.
    {
        io::File shortcut("play.url", io::File::kRead);
        if (!shortcut.IsOpen()) {
            NxApp::ShowFailureBox("Some files are corrupt. The game may not run. Please reinstall the game", MB_OK);
            return 1;
        }
    }

    // Logged nowhere: no writer yet.
    g_commandLine = platform::CommandLine(GetCommandLineA());

    // A running copy is brought to the front; this start ends before it
    // opens the log, so the running game's log stays whole. The lock settles
    // two starts made at the same moment, before either has a window; the
    // window is looked for also when no lock can be had (a read-only home).
    const std::string lockPath = LockFolder() + "saltglass.lock";
    const RunningCopy running = FindRunningCopy(g_instanceLock, lockPath);
    if (running.window != nullptr) {
        ShowWindowAsync(running.window, SW_SHOWMINIMIZED);
        ShowWindowAsync(running.window, SW_RESTORE);
        return 0;
    }
    if (running.lock == InstanceLock::kHeldByAnother) {
        ReportHeldLock(lockPath, g_instanceLock.GetHolder());
        return 0;
    }

    core::GetLog().SetWriter(std::make_unique<core::Log::FileWriter>("log.txt"));

    auto* platform = new platform::PlatformWin32;
    core::Singleton<platform::Platform>::Instance()->SetImplementation(platform);
    platform->SetInstanceHandle(GetModuleHandleA(nullptr));

    // The renderer is never deleted; the platform's Init starts it.
    core::Singleton<render::Render>::Instance()->SetImplementation(new render::RenderD3D8);

    // The application object lives until the process ends.
    auto* app = new NxApp;
    core::Singleton<platform::Platform>::Instance()->Run(app);
    if (app->GetExitStatus() != 0)
        return app->GetExitStatus();

    ShellExecuteA(nullptr, "open", "play.url", nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}
