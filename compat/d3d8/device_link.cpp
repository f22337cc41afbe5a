#include "compat/d3d8/device_link.h"

#include <cstdlib>

#include "compat/d3d8/texture8.h"

namespace compat_d3d8 {

DeviceLink::DeviceLink(SDL_Window* window, SDL_GLContext context)
    : window_(window), windowId_(SDL_GetWindowID(window)), context_(context)
{
}

bool DeviceLink::WindowAlive() const
{
    // Window ids are never reused within a run, so a live window with this
    // id is this window.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetWindowFromID(windowId_) == window_;
}

bool DeviceLink::MakeCurrent()
{
    if (context_ == nullptr || !WindowAlive())
        return false;
    if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_)
        return true;
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

namespace {

// A switch lets a screen's pages go before it makes the next screen's: a
// switch's worth of pages, kept until 120 more frames are presented, the
// switch's own loading frames among them (a count, not a time).
constexpr size_t kRecycledTextures = 16;
constexpr uint64_t kRecycledFrames = 120;

} // namespace

void DeviceLink::FreeDeleter::operator()(uint8_t* p) const
{
    std::free(p);
}

void DeviceLink::Recycle(GLuint name, const TextureShape& shape)
{
    if (name == 0 || !MakeCurrent())
        return;
    recycled_.push_back({name, shape, frames_});
    DeleteRecycled(kRecycledTextures);
}

GLuint DeviceLink::TakeRecycled(const TextureShape& shape)
{
    // The most recent first: its memory is the likeliest still in cache.
    for (size_t i = recycled_.size(); i-- > 0;)
        if (recycled_[i].shape == shape) {
            const GLuint name = recycled_[i].name;
            recycled_.erase(recycled_.begin() + std::ptrdiff_t(i));
            return name;
        }
    return 0;
}

void DeviceLink::Presented()
{
    ++frames_;
    size_t old = 0;
    while (old < recycled_.size() && frames_ - recycled_[old].frame > kRecycledFrames)
        ++old;
    if (old > 0)
        DeleteRecycled(recycled_.size() - old);
}

void DeviceLink::DeleteRecycled(size_t keep)
{
    if (recycled_.size() <= keep)
        return;
    const size_t drop = recycled_.size() - keep;
    if (MakeCurrent())
        for (size_t i = 0; i < drop; ++i)
            glDeleteTextures(1, &recycled_[i].name);
    recycled_.erase(recycled_.begin(), recycled_.begin() + std::ptrdiff_t(drop));
}

const uint8_t* DeviceLink::Zeros(size_t size)
{
    // Fresh from calloc, pages that are only read share the system's page
    // of zeros: the buffer costs next to no memory.
    if (size > zerosSize_) {
        zeros_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
        zerosSize_ = zeros_ ? size : 0;
    }
    return zeros_.get();
}

void DeviceLink::UploadChanged()
{
    for (Texture8* texture : glOnly_)
        if (texture->Changed())
            texture->Bind();
}

void DeviceLink::DeleteContext()
{
    if (context_ == nullptr)
        return;
    // Read back while the context is there; each read takes the texture
    // off the list.
    const std::set<Texture8*> glOnly = glOnly_;
    for (Texture8* texture : glOnly)
        texture->ReadBack();
    glOnly_.clear();
    DeleteRecycled(0);
    zeros_.reset();
    zerosSize_ = 0;
    // Without SDL's video the context went with it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_GL_GetCurrentContext() == context_)
            SDL_GL_MakeCurrent(WindowAlive() ? window_ : nullptr, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    context_ = nullptr;
}

} // namespace compat_d3d8
