#include "compat/d3d8/device_link.h"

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
    // Without SDL's video the context went with it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_GL_GetCurrentContext() == context_)
            SDL_GL_MakeCurrent(WindowAlive() ? window_ : nullptr, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    context_ = nullptr;
}

} // namespace compat_d3d8
