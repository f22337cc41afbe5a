// The keyboard facade; owns the installed keyboard service and deletes it
// when another is installed. Without one no key is down and nothing typed.
#pragma once

#include <memory>

#include "oru/core/singleton.h"
#include "oru/input/i_keyboard.h"

namespace input {

class Keyboard : public IKeyboard, public core::Singleton<Keyboard>
{
public:
    Keyboard() = default;
    ~Keyboard() override = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Deletes the earlier service, if any.
    void SetImplementation(IKeyboard* implementation) { implementation_.reset(implementation); }
    IKeyboard* GetImplementation() const { return implementation_.get(); }

    void Update() override;
    bool IsKeyDown(int code) override;
    std::string GetTypedChars() override;

private:
    std::unique_ptr<IKeyboard> implementation_;
};

} // namespace input
