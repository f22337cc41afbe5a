// The mouse on Win32: the pointer from the system cursor, the buttons as the
// platform's main loop recorded them. It hides the system cursor while the
// pointer is over the client area, where the game draws its own, unless the
// application asked for the system cursor. A button message recorded since
// the last reading places the pointer where that message happened, so a
// press, its release and their click act there whatever motion came before.
#pragma once

#include <cstdint>

#include "oru/input/i_mouse.h"

namespace input {

class MouseWin32 : public IMouse
{
public:
    // Switches on the recording of mouse buttons; the platform service must
    // be installed first.
    MouseWin32();
    ~MouseWin32() override = default;

    void Update() override;
    int GetX() override { return Place().x; }
    int GetY() override { return Place().y; }
    math::Vector2 GetPosition() override;
    bool IsButtonDown(int button) override;
    void SetPosition(int x, int y) override;

    virtual bool IsSystemCursorHidden() { return !systemCursorShown_; }

private:
    struct Point
    {
        int x;
        int y;
    };
    Point Place();

    int x_ = 0;
    int y_ = 0;
    bool systemCursorShown_ = true;
    uint32_t buttonMessagesRead_ = 0;
};

} // namespace input
