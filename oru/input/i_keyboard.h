// The polled keyboard: key states by Windows virtual-key code and the
// characters typed since the last look.
#pragma once

#include <string>

namespace input {

class IKeyboard
{
public:
    virtual ~IKeyboard() = default;

    virtual void Update() = 0;
    // code 0 to 255.
    virtual bool IsKeyDown(int code) = 0;
    // Takes the typed characters, oldest first.
    virtual std::string GetTypedChars() = 0;
};

} // namespace input
