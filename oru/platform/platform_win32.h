// The platform on Win32: one window, the single place where window messages
// arrive. Its window procedure keeps the key states and hands activation,
// deactivation, closing and suspend notices to the application; its main
// loop records typed characters and mouse buttons, runs the idle time-out
// and calls the application's frame.
#pragma once

#include <cstdint>
#include <string>

#include "compat/win32/windows.h"
#include "oru/platform/i_platform.h"

namespace platform {

class PlatformWin32 : public IPlatform
{
public:
    // Logs the system and its memory.
    PlatformWin32();
    // Unregisters the window class; the window itself stays.
    ~PlatformWin32() override;
    PlatformWin32(const PlatformWin32&) = delete;
    PlatformWin32& operator=(const PlatformWin32&) = delete;

    void Sleep(uint32_t milliseconds) override;
    // Creates the window (full screen when the desktop is too small for it)
    // and starts the renderer; ends the program when either cannot start.
    void Init(int width, int height, int bits, bool fullscreen, const std::string& title) override;
    void SetFullscreen(bool fullscreen) override;
    void Minimize() override;
    void Run(Application* application) override;
    // The folder, created when missing, with a separator at the end. Kind 0
    // is PerUserFolder's answer (a missing per-user folder is logged once,
    // with the place the files go instead); kind 1 is empty when the system
    // names no such folder.
    std::string GetDataFolder(int kind, const std::string& name) override;
    // The per-user folder of the name, made when missing, with a separator
    // at the end. Without one (no home folder, a folder that cannot be made)
    // the folder of the name in the working folder, one place for every
    // per-user file, the instance lock included; *problem says why then and
    // is empty otherwise. Needs no platform object: the program entry asks
    // before there is one.
    static std::string PerUserFolder(const std::string& name, std::string* problem);
    void SetIcon(const std::string& path) override;
    void SetTitle(const std::string& title) override;
    void ShowSystemCursor(bool show) override;
    void SetWallpaper(const std::string& path, bool stretched) override;

    HWND GetWindowHandle() const { return window_; }
    HINSTANCE GetInstanceHandle() const { return instance_; }
    void SetInstanceHandle(HINSTANCE instance) { instance_ = instance; }
    bool IsFullscreen() const { return fullscreen_; }
    bool IsWindowedAllowed() const { return windowedAllowed_; }
    // 1 while the key with this virtual-key code is down.
    bool IsKeyDown(int code) const { return code >= 0 && code < 256 && keyStates_[code] != 0; }

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Input recorded so long ago that the application is deactivated.
    static constexpr uint32_t kIdleTimeout = 50000;

private:
    void ApplyWindowStyle();
    // Key, character or mouse button: the player is here.
    void RecordInput(uint32_t now);
    void Deactivate();
    [[noreturn]] void Fail(const char* message);
    // Makes the folder unless it is one already; false, with the reason, when that fails.
    static bool MakeFolder(const std::string& folder, std::string* problem);
    // Logs, once in the life of this platform, why there is no per-user
    // folder and where its files go instead.
    void ReportDataFolderFailure(const std::string& problem, const std::string& fallback);

    Application* application_ = nullptr;
    WNDCLASSEXA windowClass_ = {};
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    RECT windowedRect_ = {0, 0, 0, 0};
    DWORD windowedStyle_ = 0;
    RECT fullscreenRect_ = {0, 0, 0, 0};
    DWORD fullscreenStyle_ = 0;
    bool fullscreen_ = false;
    bool windowedAllowed_ = false;
    std::string iconPath_;
    std::string title_;
    uint32_t idleTimeout_ = kIdleTimeout;
    uint32_t lastInput_ = 0;
    bool awake_ = true;
    // The last deactivation came from the idle time-out, not from the system.
    bool idleDeactivated_ = false;
    uint8_t keyStates_[256] = {};
    std::string className_;
    bool dataFolderReported_ = false;
};

} // namespace platform
