// The mouse facade; owns the installed mouse service. Without one it answers
// a pointer at 0, 0 with no button down.
//
//   core::Singleton<input::Mouse>::Instance()->IsButtonDown(0);
#pragma once

#include "oru/core/singleton.h"
#include "oru/input/i_mouse.h"

namespace input {

class Mouse : public IMouse, public core::Singleton<Mouse>
{
public:
    Mouse() = default;
    ~Mouse() override;
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    // Takes ownership; an earlier service is neither deleted nor told.
    void SetImplementation(IMouse* implementation) { implementation_ = implementation; }
    IMouse* GetImplementation() const { return implementation_; }

    void Update() override;
    int GetX() override;
    int GetY() override;
    math::Vector2 GetPosition() override;
    bool IsButtonDown(int button) override;
    void SetPosition(int x, int y) override;

private:
    IMouse* implementation_ = nullptr;
};

} // namespace input
