// The platform facade. The program entry installs the one implementation
// before anything else runs; it cannot be replaced. Without one every
// operation answers neutrally and the data folder is "./" plus the name.
//
//   core::Singleton<platform::Platform>::Instance()->Sleep(5);
#pragma once

#include <memory>
#include <string>

#include "oru/core/singleton.h"
#include "oru/platform/i_platform.h"

namespace platform {

class Platform : public IPlatform, public core::Singleton<Platform>
{
public:
    Platform() = default;
    ~Platform() override = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Takes ownership of the first implementation only; a later one is not
    // taken (its caller keeps it) and changes nothing.
    void SetImplementation(IPlatform* implementation);
    IPlatform* GetImplementation() const { return implementation_.get(); }

    // The last value given to ShowSystemCursor, stored also without an
    // implementation; the mouse service reads it.
    bool GetSystemCursorRequest() const { return systemCursorRequest_; }

    void Sleep(uint32_t milliseconds) override;
    void Init(int width, int height, int bits, bool fullscreen, const std::string& title) override;
    void SetFullscreen(bool fullscreen) override;
    void Minimize() override;
    void Run(Application* application) override;
    std::string GetDataFolder(int kind, const std::string& name) override;
    void SetIcon(const std::string& path) override;
    void SetTitle(const std::string& title) override;
    void ShowSystemCursor(bool show) override;
    void SetWallpaper(const std::string& path, bool stretched) override;

private:
    std::unique_ptr<IPlatform> implementation_;
    bool systemCursorRequest_ = false;
};

} // namespace platform
