// The one Ruby engine of the test process, started on first use and
// installed in the script facade for every test after.
#pragma once

#include <signal.h>

#include <string>

#include "oru/core/singleton.h"
#include "oru/script/engine.h"
#include "oru/script/ruby/engine_ruby.h"

namespace ruby_test {

// SIGTERM raised by a test lands here when the program's own handler
// survived the interpreter's start.
inline volatile sig_atomic_t g_terminateSeen = 0;
// SIGINT's handler before the interpreter started, and right after.
inline struct sigaction g_interruptBefore = {};
inline struct sigaction g_interruptAfterStart = {};

inline void OnTerminate(int)
{
    g_terminateSeen = 1;
}

inline script::Engine* Engine()
{
    static script::EngineRuby* engine = [] {
        // The program's window takes SIGTERM before the interpreter starts.
        struct sigaction action = {};
        action.sa_handler = &OnTerminate;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, nullptr, &g_interruptBefore);
        script::EngineRuby* installed = script::EngineRuby::Install();
        sigaction(SIGINT, nullptr, &g_interruptAfterStart);
        return installed;
    }();
    script::Engine* facade = core::Singleton<script::Engine>::Instance();
    facade->SetImplementation(engine);
    return facade;
}

// Evaluates and answers the value's text, "" for a non-String.
inline std::string EvalText(const std::string& code)
{
    const core::ptr<script::IValue> value = Engine()->Eval(code);
    return value ? value->ToString() : std::string("<empty handle>");
}

} // namespace ruby_test
