/*
 * Forwards each script call to an installed engine, answering an empty handle or doing nothing
 * when none is installed, and keeps the first script error until it is taken.
 */
#include "oru/script/engine.h"

namespace script {

core::ptr<IValue> Engine::MakeValue(const std::string& text)
{
    return implementation_ != nullptr ? implementation_->MakeValue(text) : core::ptr<IValue>();
}

core::ptr<IValue> Engine::MakeValue(int number)
{
    return implementation_ != nullptr ? implementation_->MakeValue(number) : core::ptr<IValue>();
}

core::ptr<IValue> Engine::MakeValue(float number)
{
    return implementation_ != nullptr ? implementation_->MakeValue(number) : core::ptr<IValue>();
}

void Engine::SetGlobal(const std::string& name, const core::ptr<IValue>& value)
{
    if (implementation_ != nullptr)
        implementation_->SetGlobal(name, value);
}

core::ptr<IValue> Engine::GetGlobal(const std::string& name)
{
    return implementation_ != nullptr ? implementation_->GetGlobal(name) : core::ptr<IValue>();
}

core::ptr<IValue> Engine::Eval(const std::string& code)
{
    return implementation_ != nullptr ? implementation_->Eval(code) : core::ptr<IValue>();
}

core::ptr<IValue> Engine::Call(const std::string& function, const core::ptr<IValue>& argument)
{
    return implementation_ != nullptr ? implementation_->Call(function, argument) : core::ptr<IValue>();
}

void Engine::Reset()
{
    // Reset and ReleaseCollected are passed on only when an engine is installed.
    if (implementation_ != nullptr)
        implementation_->Reset();
}

void Engine::ReleaseCollected()
{
    if (implementation_ != nullptr)
        implementation_->ReleaseCollected();
}

void Engine::SetGlobal(const std::string& name, const std::string& text)
{
    // The value is made and stored by the installed engine directly, not through this facade's own
    // MakeValue.
    if (implementation_ != nullptr)
        implementation_->SetGlobal(name, implementation_->MakeValue(text));
}

void Engine::SetGlobal(const std::string& name, int number)
{
    if (implementation_ != nullptr)
        implementation_->SetGlobal(name, implementation_->MakeValue(number));
}

void Engine::SetGlobal(const std::string& name, float number)
{
    if (implementation_ != nullptr)
        implementation_->SetGlobal(name, implementation_->MakeValue(number));
}

void Engine::NoteError(const std::string& error)
{
    // Later errors are dropped until TakeError empties the slot; an empty message is kept as
    // "script error" so a stop is never recorded as no error.
    if (error_.empty())
        error_ = error.empty() ? std::string("script error") : error;
}

std::string Engine::TakeError()
{
    std::string error;
    // Swapping leaves the stored error empty, so the next NoteError is recorded again.
    error.swap(error_);
    return error;
}

} // namespace script
