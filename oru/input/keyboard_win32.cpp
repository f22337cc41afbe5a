/*
 * Answers keyboard queries from the installed platform service instead of reading the keyboard
 * itself.
 */
#include "oru/input/keyboard_win32.h"

#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"

namespace input {
namespace {

platform::IPlatform* Installed() { return core::Singleton<platform::Platform>::Instance()->GetImplementation(); }

} // namespace

bool KeyboardWin32::IsKeyDown(int code)
{
    // Key states need the Win32 platform, and any other platform reports every key up. Typed
    // characters come from any platform.
    auto* platform = dynamic_cast<platform::PlatformWin32*>(Installed());
    return platform != nullptr && platform->IsKeyDown(code);
}

std::string KeyboardWin32::GetTypedChars()
{
    platform::IPlatform* platform = Installed();
    if (platform == nullptr)
        return "";
    std::deque<char>& queue = platform->TypedChars();
    std::string typed(queue.begin(), queue.end());
    // The queue is emptied after copying, so each character is handed out once.
    queue.clear();
    return typed;
}

} // namespace input
