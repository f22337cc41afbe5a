// The mouse on Win32: the pointer from the system cursor, the buttons as the
// platform's main loop recorded them. It hides the system cursor while the
// pointer is over the client area, where the game draws its own, unless the
// application asked for the system cursor.
#pragma once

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
    int GetX() override { return x_; }
    int GetY() override { return y_; }
    math::Vector2 GetPosition() override { return math::Vector2(float(x_), float(y_)); }
    bool IsButtonDown(int button) override;
    void SetPosition(int x, int y) override;

    virtual bool IsSystemCursorHidden() { return !systemCursorShown_; }

private:
    int x_ = 0;
    int y_ = 0;
    bool systemCursorShown_ = true;
};

} // namespace input
