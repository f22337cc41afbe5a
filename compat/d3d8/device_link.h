// Internal to compat/d3d8: what a device shares with the resources it made.
// Resources outlive neither the GL context nor SDL safely, so before any GL
// call a resource asks the link whether the context is still there: the
// device may have been released, the window destroyed or SDL shut down
// (services are destroyed at exit, after the window).
#pragma once

#include <SDL.h>

#include <memory>
#include <set>

namespace compat_d3d8 {

class Device8;
class Texture8;

class DeviceLink
{
public:
    DeviceLink(SDL_Window* window, SDL_GLContext context);

    // Makes the context current; false when it is gone.
    bool MakeCurrent();
    // Deletes the context (when the device goes), after reading back the
    // textures whose pixels GL alone holds; later calls do nothing.
    void DeleteContext();

    // The textures of this context whose pixels GL alone holds.
    void AddGlOnly(Texture8* texture) { glOnly_.insert(texture); }
    void RemoveGlOnly(Texture8* texture) { glOnly_.erase(texture); }
    // Copies to GL what was written into those textures since their last
    // bind.
    void UploadChanged();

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
    std::set<Texture8*> glOnly_;
};

using DeviceLinkPtr = std::shared_ptr<DeviceLink>;

} // namespace compat_d3d8
