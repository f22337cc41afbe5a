/*
 * Forwards each query to the installed service; Update does nothing while no service is installed.
 */
#include "oru/input/keyboard.h"

namespace input {

void Keyboard::Update()
{
    if (implementation_)
        implementation_->Update();
}

bool Keyboard::IsKeyDown(int code) { return implementation_ && implementation_->IsKeyDown(code); }

std::string Keyboard::GetTypedChars() { return implementation_ ? implementation_->GetTypedChars() : std::string(); }

} // namespace input
