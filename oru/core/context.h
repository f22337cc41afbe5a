// The data context: the process-wide store of named values with listeners
// per name. Game code publishes state under names, bound widgets show it
// and write it back, scripts read and write the same names. The name "$"
// carries the argument of the event or command being fired.
//
//   core::Singleton<core::Context>::Instance()->Set("game_score", Value(120));
#pragma once

#include <map>
#include <string>

#include "oru/core/observer_list.h"
#include "oru/core/value.h"

class TiXmlElement;

namespace core {

class Context {
public:
    class Link;

    Context() = default;
    ~Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // A copy of the stored value; UNSET when the name has none.
    Value Get(const std::string& name) const;
    // Stores the value, then notifies every listener of the name in
    // registration order, also when the value did not change.
    void Set(const std::string& name, const Value& value);

    void AddListener(const std::string& name, Observer* observer);
    // Removes the first registration of the observer under the name.
    void RemoveListener(const std::string& name, Observer* observer);

private:
    // Neither map loses an entry while the context lives; listener lists
    // keep their place while their listeners are notified.
    std::map<std::string, Value> values_;
    std::map<std::string, ObserverList> listeners_;
};

// Binds an object to one context name and keeps a copy of its value,
// refreshed whenever the name is set. Base of every value-bound widget;
// such a class may override Notify to react at once, taking the new value
// through Refresh or from the context.
class Context::Link : public Observer {
public:
    Link() = default;
    explicit Link(const std::string& key);
    // Binds to the element's "value_key" attribute when it has one.
    explicit Link(const TiXmlElement* element);
    virtual ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Refreshes the cached value.
    void Notify() override;

    // Registers under the key (leaving the old one): the name is set to its
    // current value first, which creates it and notifies the listeners
    // already there; then the link joins as the last listener.
    void Bind(const std::string& key);
    // The cached value; no context lookup.
    Value GetValue() const { return value_; }
    // Caches the value and, when bound, sets it in the context, which
    // notifies every link of the name, this one included.
    void SetValue(const Value& value);
    // Takes the cached value from the context.
    void Refresh();

    bool IsBound() const { return bound_; }
    const std::string& GetKey() const { return key_; }

private:
    bool bound_ = false;
    std::string key_;
    Value value_;
};

} // namespace core
