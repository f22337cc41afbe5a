// Commands as objects. A command takes no argument; one that needs an
// argument reads the context name "$", which whoever fires it sets first.
#pragma once

#include <array>
#include <cstddef>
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

// Calls one member function of an object for as long as the object lives.
// The object holds the shared link, points it at itself and clears it when
// it dies, so a command the registry or a caller keeps longer does nothing.
template <class T>
class GuardedFunctor : public Functor {
public:
    struct Link {
        T* object = nullptr;
    };
    using Member = void (T::*)();

    GuardedFunctor(const ptr<Link>& link, Member member) : link_(link), member_(member) {}

    void operator()() override
    {
        if (link_ && link_->object != nullptr && member_ != nullptr)
            (link_->object->*member_)();
    }

private:
    ptr<Link> link_;
    Member member_;
};

// One guarded command for each member, in the members' order.
template <class T, std::size_t N>
std::array<ptr<Functor>, N> GuardedFunctors(const ptr<typename GuardedFunctor<T>::Link>& link,
                                            const typename GuardedFunctor<T>::Member (&members)[N])
{
    std::array<ptr<Functor>, N> made;
    for (std::size_t i = 0; i < N; ++i)
        made[i] = ptr<Functor>(new GuardedFunctor<T>(link, members[i]));
    return made;
}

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
