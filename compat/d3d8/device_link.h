// Internal to compat/d3d8: what a device shares with the resources it made.
// Resources outlive neither the GL context nor SDL safely, so before any GL
// call a resource asks the link whether the context is still there: the
// device may have been released, the window destroyed or SDL shut down
// (services are destroyed at exit, after the window).
#pragma once

#include <SDL.h>

#include <memory>

namespace compat_d3d8 {

class Device8;

class DeviceLink
{
public:
    DeviceLink(SDL_Window* window, SDL_GLContext context);

    // Makes the context current; false when it is gone.
    bool MakeCurrent();
    // Deletes the context (when the device goes); later calls do nothing.
    void DeleteContext();

    SDL_Window* Window() const { return window_; }
    bool WindowAlive() const;

    // The device while it lives: resources that die unbind themselves from
    // it, since bindings hold no reference.
    Device8* Device() const { return device_; }
    void SetDevice(Device8* device) { device_ = device; }

private:
    Device8* device_ = nullptr;
    SDL_Window* window_;
    Uint32 windowId_;
    SDL_GLContext context_;
};

using DeviceLinkPtr = std::shared_ptr<DeviceLink>;

} // namespace compat_d3d8
