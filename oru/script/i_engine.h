// The script engine interface: script values, global variables, evaluation
// of script text and calls of script functions. Values cross it as
// core::ptr<script::IValue> handles made by the engine.
#pragma once

#include <string>

#include "oru/core/ptr.h"

namespace script {

// A value of the script language, read as the engine's types.
class IValue
{
public:
    virtual ~IValue() = default;

    virtual std::string ToString() = 0;
    virtual int ToInt() = 0;
    virtual float ToFloat() = 0;
    virtual bool ToBool() = 0;
};

class IEngine
{
public:
    virtual ~IEngine() = default;

    virtual core::ptr<IValue> MakeValue(const std::string& text) = 0;
    virtual core::ptr<IValue> MakeValue(int number) = 0;
    virtual core::ptr<IValue> MakeValue(float number) = 0;
    virtual void SetGlobal(const std::string& name, const core::ptr<IValue>& value) = 0;
    virtual core::ptr<IValue> GetGlobal(const std::string& name) = 0;
    // The value of the last expression; script errors are caught and logged.
    virtual core::ptr<IValue> Eval(const std::string& code) = 0;
    virtual core::ptr<IValue> Call(const std::string& function, const core::ptr<IValue>& argument) = 0;
    // The screen was cleared.
    virtual void Reset() = 0;
    // Lets go of what the script side dropped (objects its collector freed
    // while they still held engine objects). Called at the root window's
    // safe point once per frame; an engine that holds nothing does nothing.
    virtual void ReleaseCollected() {}
};

} // namespace script
