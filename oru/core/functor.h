// Commands as objects. A command takes no argument; one that needs an
// argument reads the context name "$", which whoever fires it sets first.
#pragma once

#include <vector>

#include "oru/core/ptr.h"

namespace core {

class Functor {
public:
    virtual ~Functor() = default;
    virtual void operator()() {}
};

// Calls one member function of an object; a virtual member is dispatched
// through the object's own table. The object is not held alive: its owner
// re-registers or never fires the command once the object is gone.
template <class T>
class ObjectFunctor : public Functor {
public:
    using Member = void (T::*)();

    ObjectFunctor(T* object, Member member) : object_(object), member_(member) {}

    void operator()() override
    {
        if (object_ != nullptr && member_ != nullptr)
            (object_->*member_)();
    }

private:
    T* object_;
    Member member_;
};

// Calls its entries in order; an empty entry is reported and skipped, and
// the chain never stops early.
class FunctorChain : public Functor {
public:
    void Add(const ptr<Functor>& functor) { entries_.push_back(functor); }
    void operator()() override;

    const std::vector<ptr<Functor>>& Entries() const { return entries_; }

private:
    std::vector<ptr<Functor>> entries_;
};

} // namespace core
