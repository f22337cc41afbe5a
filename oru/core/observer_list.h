// Listeners and ordered listener lists, used by the data context and the
// player profiles.
#pragma once

#include <cstddef>
#include <vector>

namespace core {

// A listener. Lists hold it without owning it, and nothing deletes a
// listener through this type.
class Observer {
public:
    virtual void Notify() {}

protected:
    Observer() = default;
    Observer(const Observer&) = default;
    Observer& operator=(const Observer&) = default;
    ~Observer() = default;
};

// An ordered list of non-owning listener pointers; the same listener may be
// in it more than once. Notify may be re-entered, and listeners may add and
// remove entries while it runs: an entry added during a walk is notified in
// that walk, an entry removed before its turn is not notified, and no entry
// still in the list is skipped.
class ObserverList {
public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    // Appends the listener.
    void Add(Observer* observer);
    // Removes the first entry equal to the listener, if there is one.
    void Remove(Observer* observer);
    // Notifies every entry, first to last.
    void Notify();

    // Number of entries (a listener added twice counts twice).
    std::size_t Count() const { return count_; }

private:
    void Compact();

    // Removed entries become null while a walk runs and are dropped when
    // the outermost walk ends, so positions stay stable under the walkers.
    std::vector<Observer*> entries_;
    std::size_t count_ = 0;
    int walking_ = 0;
};

} // namespace core
