/*
 * Reads the Win32 pointer and buttons through the platform service found via the platform facade
 * singleton. Place prefers the position of an unread button message when it lies inside the client
 * rectangle, else the stored x_, y_. Update stores that result, marks messages read, then
 * overwrites it with the live cursor while the cursor is inside, switching the system cursor's
 * visibility as the cursor crosses the client edge.
 */
#include "oru/input/mouse_win32.h"

#include "compat/win32/windows.h"
#include "oru/core/log.h"
#include "oru/platform/platform.h"
#include "oru/platform/platform_win32.h"

namespace input {
namespace {

platform::Platform* Facade() { return core::Singleton<platform::Platform>::Instance(); }

// Null when the installed platform is not the Win32 one, so Window then answers a null handle.
platform::PlatformWin32* Win32() { return dynamic_cast<platform::PlatformWin32*>(Facade()->GetImplementation()); }

HWND Window()
{
    platform::PlatformWin32* platform = Win32();
    return platform != nullptr ? platform->GetWindowHandle() : nullptr;
}

} // namespace

MouseWin32::MouseWin32()
{
    if (platform::IPlatform* platform = Facade()->GetImplementation()) {
        platform->SetMouseAttached(true);
        // Starting from the current count means button messages from before this mouse existed
        // never place the pointer.
        buttonMessagesRead_ = platform->GetButtonMessages();
    }
}

MouseWin32::Point MouseWin32::Place()
{
    // A press outside the client area (the button held while leaving it)
    // keeps the last place inside, as reading the cursor does.
    const platform::IPlatform* platform = Facade()->GetImplementation();
    RECT client;
    if (platform != nullptr && platform->GetButtonMessages() != buttonMessagesRead_ &&
        GetClientRect(Window(), &client)) {
        POINT point = {platform->GetButtonX(), platform->GetButtonY()};
        if (PtInRect(&client, point))
            return {point.x, point.y};
    }
    return {x_, y_};
}

math::Vector2 MouseWin32::GetPosition()
{
    const Point place = Place();
    return math::Vector2(float(place.x), float(place.y));
}

void MouseWin32::Update()
{
    // The press's place stays when the cursor has left the client area since.
    const Point place = Place();
    x_ = place.x;
    y_ = place.y;
    if (const platform::IPlatform* platform = Facade()->GetImplementation())
        buttonMessagesRead_ = platform->GetButtonMessages();
    HWND window = Window();
    RECT client;
    POINT point;
    if (!GetClientRect(window, &client) || !GetCursorPos(&point) || !ScreenToClient(window, &point))
        return;
    bool systemCursorWanted = Facade()->GetSystemCursorRequest();
    if (PtInRect(&client, point)) {
        if (systemCursorShown_ && !systemCursorWanted) {
            // ShowCursor moves a display counter and the cursor is hidden only while that counter
            // is negative; looping drives it below zero whatever earlier calls left.
            while (ShowCursor(FALSE) >= 0) {
            }
            systemCursorShown_ = false;
            core::Singleton<core::Log>::Instance()->Printf("SYSTEM CURSOR OFF");
        }
        x_ = point.x;
        y_ = point.y;
    } else if (!systemCursorShown_ && !systemCursorWanted) {
        while (ShowCursor(TRUE) < 0) {
        }
        systemCursorShown_ = true;
        core::Singleton<core::Log>::Instance()->Printf("SYSTEM CURSOR ON");
    }
}

bool MouseWin32::IsButtonDown(int button)
{
    platform::IPlatform* platform = Facade()->GetImplementation();
    return platform != nullptr && platform->IsButtonDown(button);
}

void MouseWin32::SetPosition(int x, int y)
{
    POINT point = {x, y};
    HWND window = Window();
    if (!ClientToScreen(window, &point))
        return;
    SetCursorPos(point.x, point.y);
}

} // namespace input
