// Internal to compat/d3d8: what a device shares with the resources it made.
// Resources outlive neither the GL context nor SDL safely, so before any GL
// call a resource asks the link whether the context is still there: the
// device may have been released, the window destroyed or SDL shut down
// (services are destroyed at exit, after the window).
#pragma once

#include <SDL.h>

#include <SDL_opengl.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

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

    // GL textures of released textures, their storage kept for a while:
    // screens let their pages go and make pages of the same size at once,
    // and storage made anew costs the driver fresh memory, cleared and
    // faulted in, each time. The shape is the first level's size, the
    // number of levels and the GL internal format.
    struct TextureShape
    {
        unsigned width = 0, height = 0, levels = 0;
        GLint internal = 0;
        bool operator==(const TextureShape&) const = default;
    };
    // Takes the GL texture (bound or not); deletes it when the pool is full.
    void Recycle(GLuint name, const TextureShape& shape);
    // A kept GL texture of that shape, or 0; its pixels are the last
    // owner's.
    GLuint TakeRecycled(const TextureShape& shape);
    // Kept textures that no new texture took within some frames go.
    void Presented();
    // At least size bytes of zeros, which stay until the context goes.
    const uint8_t* Zeros(size_t size);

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
    struct Recycled
    {
        GLuint name;
        TextureShape shape;
        uint64_t frame;
    };
    std::vector<Recycled> recycled_;
    uint64_t frames_ = 0;
    struct FreeDeleter
    {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeDeleter> zeros_;
    size_t zerosSize_ = 0;
    void DeleteRecycled(size_t keep);
};

using DeviceLinkPtr = std::shared_ptr<DeviceLink>;

} // namespace compat_d3d8
