// The platform service: the window, the main loop, sleeping, the display
// mode, the per-user data folder, icon, title and the system cursor. It also
// carries the input state that its window and loop record and the input
// services read.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class Application;

class IPlatform
{
public:
    virtual ~IPlatform() = default;

    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual void Init(int width, int height, int bits, bool fullscreen, const std::string& title) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual void Minimize() = 0;
    // Returns when the application has quit.
    virtual void Run(Application* application) = 0;
    // kind 0: the per-user data folder, 1: the data folder of all users.
    virtual std::string GetDataFolder(int kind, const std::string& name) = 0;
    virtual void SetIcon(const std::string& path) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual void SetWallpaper(const std::string& path, bool stretched) = 0;

    // Mouse-button messages are recorded only while a mouse service exists.
    bool IsMouseAttached() const { return mouseAttached_; }
    void SetMouseAttached(bool attached) { mouseAttached_ = attached; }
    // 0 left, 1 right, 2 middle; false for any other button.
    bool IsButtonDown(int button) const { return button >= 0 && button < 3 && buttons_[button]; }
    void SetButtonDown(int button, bool down)
    {
        if (button >= 0 && button < 3)
            buttons_[button] = down;
    }
    // Where the newest button message put the pointer, in client
    // coordinates, and how many button messages were recorded: a press acts
    // at the place it carries, not where the pointer was last read.
    void SetButtonPoint(int x, int y)
    {
        buttonX_ = x;
        buttonY_ = y;
        ++buttonMessages_;
    }
    int GetButtonX() const { return buttonX_; }
    int GetButtonY() const { return buttonY_; }
    uint32_t GetButtonMessages() const { return buttonMessages_; }
    // Typed characters, oldest first.
    std::deque<char>& TypedChars() { return typedChars_; }

private:
    bool mouseAttached_ = false;
    bool buttons_[3] = {false, false, false};
    int buttonX_ = 0;
    int buttonY_ = 0;
    uint32_t buttonMessages_ = 0;
    std::deque<char> typedChars_;
};

} // namespace platform
