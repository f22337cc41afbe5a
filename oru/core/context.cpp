/*
 * Keeps named values with per-name observer lists; Set stores a value and notifies its listeners,
 * and a Link binds one name, caches its value and refreshes it on each notification.
 */
#include "oru/core/context.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"

namespace core {

namespace {

Context* TheContext()
{
    return Singleton<Context>::Instance();
}

} // namespace

Value Context::Get(const std::string& name) const
{
    auto found = values_.find(name);
    // A name never set gives a default Value, not an error.
    return found != values_.end() ? found->second : Value();
}

void Context::Set(const std::string& name, const Value& value)
{
    // The value is stored before notifying, so listeners that read the context see the new value.
    values_[name] = value;
    auto found = listeners_.find(name);
    if (found != listeners_.end())
        found->second.Notify();
}

void Context::AddListener(const std::string& name, Observer* observer)
{
    listeners_[name].Add(observer);
}

void Context::RemoveListener(const std::string& name, Observer* observer)
{
    auto found = listeners_.find(name);
    if (found != listeners_.end())
        found->second.Remove(observer);
}

Context::Link::Link(const std::string& key)
{
    Bind(key);
}

Context::Link::Link(const TiXmlElement* element)
{
    const char* key = element != nullptr ? element->Attribute("value_key") : nullptr;
    if (key != nullptr)
        Bind(key);
}

Context::Link::~Link()
{
    // An unbound link never registered, so there is nothing to remove.
    if (bound_)
        TheContext()->RemoveListener(key_, this);
}

void Context::Link::Notify()
{
    Refresh();
}

void Context::Link::Bind(const std::string& key)
{
    Context* context = TheContext();
    if (bound_)
        context->RemoveListener(key_, this);
    bound_ = true;
    key_ = key;
    // Setting the name to its own value creates it and tells the listeners
    // already there that someone joined.
    context->Set(key_, context->Get(key_));
    // Joining after the Set means the link is not notified of its own binding, so Refresh takes
    // the value explicitly.
    context->AddListener(key_, this);
    Refresh();
}

void Context::Link::SetValue(const Value& value)
{
    value_ = value;
    // The context then notifies this link as well, which reloads the same value into value_.
    if (bound_)
        TheContext()->Set(key_, value);
}

void Context::Link::Refresh()
{
    value_ = TheContext()->Get(key_);
}

} // namespace core
