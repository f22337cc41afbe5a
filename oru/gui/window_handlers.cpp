// Script handlers of a window. A handler may release the window that raised
// its event (a screen load clears the root's children): each run copies the
// code or function name first and touches nothing of the window after the
// engine call.
#include <tinyxml.h>

#include "oru/gui/window.h"
#include "oru/script/engine.h"

namespace gui {
namespace {

script::Engine* Engine()
{
    return core::Singleton<script::Engine>::Instance();
}

} // namespace

void Window::SetHandlerCode(const std::string& event, const std::string& code)
{
    handlers[event].code = code;
}

void Window::SetHandlerFunction(const std::string& event, const std::string& function)
{
    handlers[event].function = function;
}

void Window::LoadHandlers(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "handler")
            continue;
        const char* name = child->Attribute("name");
        if (name == nullptr)
            continue;
        if (const char* code = child->Attribute("code")) {
            SetHandlerCode(name, code);
        } else if (const char* function = child->Attribute("function")) {
            SetHandlerFunction(name, function);
        } else {
            const char* text = child->GetText();
            SetHandlerCode(name, text != nullptr ? text : "");
        }
    }
}

void Window::CallHandler(const std::string& event)
{
    const auto found = handlers.find(event);
    if (found == handlers.end())
        return;
    const Handler handler = found->second;
    if (!handler.code.empty()) {
        Engine()->Eval(handler.code);
    } else if (!handler.function.empty()) {
        const core::ptr<script::IValue> value = Engine()->MakeValue(0);
        Engine()->Call(handler.function, value);
    }
}

namespace {

// The value goes to code through "$value", never into the code text.
template <class T>
void RunWithValue(const std::map<std::string, Window::Handler>& handlers, const std::string& event, const T& v)
{
    const auto found = handlers.find(event);
    if (found == handlers.end())
        return;
    const Window::Handler handler = found->second;
    const core::ptr<script::IValue> value = Engine()->MakeValue(v);
    if (!handler.code.empty()) {
        if (value)
            Engine()->SetGlobal("$value", value);
        Engine()->Eval(handler.code);
    } else if (!handler.function.empty()) {
        Engine()->Call(handler.function, value);
    }
}

} // namespace

void Window::CallHandlerFloat(const std::string& event, float value)
{
    RunWithValue(handlers, event, value);
}

void Window::CallHandlerInt(const std::string& event, int value)
{
    RunWithValue(handlers, event, value);
}

void Window::CallHandlerString(const std::string& event, const std::string& value)
{
    RunWithValue(handlers, event, value);
}

} // namespace gui
