/*
 * Each call passes through to the object held in implementation_ when one is installed, and
 * otherwise returns at once having done nothing. GetDataFolder is the only call that must still
 * produce a value without one.
 */
#include "oru/platform/platform.h"

namespace platform {

void Platform::SetImplementation(IPlatform* implementation)
{
    // Only the first non-null pointer is kept. Passing null while none is held leaves the slot
    // empty, so a later call can still install one.
    if (!implementation_)
        implementation_.reset(implementation);
}

void Platform::Sleep(uint32_t milliseconds)
{
    if (implementation_)
        implementation_->Sleep(milliseconds);
}

void Platform::Init(int width, int height, int bits, bool fullscreen, const std::string& title)
{
    if (implementation_)
        implementation_->Init(width, height, bits, fullscreen, title);
}

void Platform::SetFullscreen(bool fullscreen)
{
    if (implementation_)
        implementation_->SetFullscreen(fullscreen);
}

void Platform::Minimize()
{
    if (implementation_)
        implementation_->Minimize();
}

void Platform::Run(Application* application)
{
    if (implementation_)
        implementation_->Run(application);
}

std::string Platform::GetDataFolder(int kind, const std::string& name)
{
    if (implementation_)
        return implementation_->GetDataFolder(kind, name);
    // Example: with no implementation, the name "data" gives "./data". The kind is ignored, and
    // unlike the Win32 folders there is no separator at the end.
    return "./" + name;
}

void Platform::SetIcon(const std::string& path)
{
    if (implementation_)
        implementation_->SetIcon(path);
}

void Platform::SetTitle(const std::string& title)
{
    if (implementation_)
        implementation_->SetTitle(title);
}

void Platform::ShowSystemCursor(bool show)
{
    systemCursorRequest_ = show;
    if (implementation_)
        implementation_->ShowSystemCursor(show);
}

void Platform::SetWallpaper(const std::string& path, bool stretched)
{
    if (implementation_)
        implementation_->SetWallpaper(path, stretched);
}

} // namespace platform
