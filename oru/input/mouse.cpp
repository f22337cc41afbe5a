/*
 * Forwards every mouse query to the installed service, answering 0, 0, an empty vector and no
 * button while none is installed.
 */
#include "oru/input/mouse.h"

namespace input {

// The facade deletes whatever service it holds when it is destroyed.
Mouse::~Mouse() { delete implementation_; }

void Mouse::Update()
{
    if (implementation_ != nullptr)
        implementation_->Update();
}

int Mouse::GetX() { return implementation_ != nullptr ? implementation_->GetX() : 0; }

int Mouse::GetY() { return implementation_ != nullptr ? implementation_->GetY() : 0; }

math::Vector2 Mouse::GetPosition()
{
    return implementation_ != nullptr ? implementation_->GetPosition() : math::Vector2();
}

bool Mouse::IsButtonDown(int button) { return implementation_ != nullptr && implementation_->IsButtonDown(button); }

void Mouse::SetPosition(int x, int y)
{
    if (implementation_ != nullptr)
        implementation_->SetPosition(x, y);
}

} // namespace input
