// The polled mouse: the pointer in the window's client coordinates and the
// three buttons (0 left, 1 right, 2 middle).
#pragma once

#include "oru/math/vector2.h"

namespace input {

class IMouse
{
public:
    virtual ~IMouse() = default;

    // Once per frame: reads the pointer.
    virtual void Update() = 0;
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    virtual math::Vector2 GetPosition() = 0;
    virtual bool IsButtonDown(int button) = 0;
    // Moves the pointer; the next Update reads the new place.
    virtual void SetPosition(int x, int y) = 0;
};

} // namespace input
