// Base of the program's application object. The platform's run loop drives
// it: Init once, Frame once per pass, Done once, and notices for quitting,
// activation, deactivation and display-mode changes. Every notice does
// nothing here except Quit, which ends the loop.
#pragma once

namespace platform {

class IPlatform;

class Application
{
public:
    // Remembers the platform implementation installed at this moment.
    Application();
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void Init() {}
    virtual void Frame() {}
    virtual void Done() {}
    virtual void Quit() { StopRunning(); }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // After the display was switched and the renderer told.
    virtual void ResetRender() {}

    // Ends the loop after the current pass; what Quit does, for overrides of
    // Quit and commands to call.
    void StopRunning() { running_ = false; }
    bool IsRunning() const { return running_; }

    // A loop that needs no platform: Init, Frame while running, Done. The
    // Win32 platform runs its own loop instead.
    void Run();

protected:
    IPlatform* GetPlatform() const { return platform_; }

private:
    IPlatform* platform_;
    bool running_ = true;
};

} // namespace platform
