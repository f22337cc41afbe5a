// The script engine over the embedded Ruby interpreter. The interpreter is
// process-wide: it starts with the first engine and is never shut down, so
// globals and the functions that scripts define stay for the program's life.
//
//   int main(int argc, char** argv) {
//       script::EngineRuby::InitProcess(&argc, &argv);
//       ...
//       script::EngineRuby::Install();
#pragma once

#include <string>

#include "oru/script/i_engine.h"

namespace script {

class EngineRuby : public IEngine
{
public:
    // First thing in main: prepares the process for the interpreter.
    static void InitProcess(int* argc, char*** argv);
    // Makes the process's engine and installs it in the facade; nothing is
    // installed, and null answered, when the interpreter cannot start.
    static EngineRuby* Install();

    // Starts the interpreter (once per process), defines the global script
    // functions and lets the power-up table define its script class. An
    // engine whose interpreter did not start answers empty handles.
    EngineRuby();
    // Leaves the interpreter running.
    ~EngineRuby() override = default;
    EngineRuby(const EngineRuby&) = delete;
    EngineRuby& operator=(const EngineRuby&) = delete;

    bool IsRunning() const;

    core::ptr<IValue> MakeValue(const std::string& text) override;
    core::ptr<IValue> MakeValue(int number) override;
    core::ptr<IValue> MakeValue(float number) override;
    // "value" and "$value" name the same global.
    void SetGlobal(const std::string& name, const core::ptr<IValue>& value) override;
    // nil for a global never set.
    core::ptr<IValue> GetGlobal(const std::string& name) override;
    // Evaluates at top level with fresh locals; nil after an error, which
    // is logged as "EngineRuby: <message>".
    core::ptr<IValue> Eval(const std::string& code) override;
    // Eval of a file's text; an error is noted with the file's name.
    core::ptr<IValue> EvalFile(const std::string& name, const std::string& code);
    // Calls the function with one argument (nil for an empty handle) as top
    // level code would; nil after an error, logged as Eval does.
    core::ptr<IValue> Call(const std::string& function, const core::ptr<IValue>& argument) override;
    // Scripts keep their state across screens: nothing to do.
    void Reset() override {}
    // Releases the windows whose Window objects were collected (nothing
    // while an evaluation or call runs).
    void ReleaseCollected() override;

private:
    // An error ends the code and is logged, and noted in the facade
    // (Engine::NoteError) with the file's name when it has one.
    core::ptr<IValue> Run(const std::string& code, const std::string& file);
};

} // namespace script
