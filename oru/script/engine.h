// The script facade. The application installs the engine during start-up;
// the facade never deletes it. Without one every operation answers an empty
// handle.
//
//   core::Singleton<script::Engine>::Instance()->Eval("on_click()");
#pragma once

#include <string>

#include "oru/core/singleton.h"
#include "oru/script/i_engine.h"

namespace script {

class Engine : public IEngine, public core::Singleton<Engine>
{
public:
    Engine() = default;
    // Leaves the engine alive.
    ~Engine() override = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Not owned; replaces an earlier engine without telling it.
    void SetImplementation(IEngine* implementation) { implementation_ = implementation; }
    IEngine* GetImplementation() const { return implementation_; }

    core::ptr<IValue> MakeValue(const std::string& text) override;
    core::ptr<IValue> MakeValue(int number) override;
    core::ptr<IValue> MakeValue(float number) override;
    void SetGlobal(const std::string& name, const core::ptr<IValue>& value) override;
    core::ptr<IValue> GetGlobal(const std::string& name) override;
    core::ptr<IValue> Eval(const std::string& code) override;
    core::ptr<IValue> Call(const std::string& function, const core::ptr<IValue>& argument) override;
    void Reset() override;
    void ReleaseCollected() override;

    // Script globals from engine values.
    void SetGlobal(const std::string& name, const std::string& text);
    void SetGlobal(const std::string& name, const char* text) { SetGlobal(name, std::string(text)); }
    void SetGlobal(const std::string& name, int number);
    void SetGlobal(const std::string& name, float number);

    // Why a script stopped before its end ("data/scripts/main.rb: ..." for a
    // required file): the engine notes each such stop, the first one since
    // the last take is kept. A screen switch asks after its load whether its
    // scripts ran.
    void NoteError(const std::string& error);
    std::string TakeError();

private:
    IEngine* implementation_ = nullptr;
    std::string error_;
};

} // namespace script
