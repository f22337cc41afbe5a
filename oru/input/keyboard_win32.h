// The keyboard on Win32: key states and typed characters as the platform's
// window procedure and main loop recorded them.
#pragma once

#include "oru/input/i_keyboard.h"

namespace input {

class KeyboardWin32 : public IKeyboard
{
public:
    KeyboardWin32() = default;
    ~KeyboardWin32() override = default;

    void Update() override {}
    bool IsKeyDown(int code) override;
    std::string GetTypedChars() override;
};

} // namespace input
