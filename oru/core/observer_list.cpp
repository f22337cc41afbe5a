#include "oru/core/observer_list.h"

#include <algorithm>

namespace core {

void ObserverList::Add(Observer* observer)
{
    if (observer == nullptr)
        return;
    entries_.push_back(observer);
    ++count_;
}

void ObserverList::Remove(Observer* observer)
{
    if (observer == nullptr)
        return;
    auto found = std::find(entries_.begin(), entries_.end(), observer);
    if (found == entries_.end())
        return;
    if (walking_ > 0)
        *found = nullptr;
    else
        entries_.erase(found);
    --count_;
}

void ObserverList::Notify()
{
    // Ends the walk also when a listener throws.
    struct Walk {
        explicit Walk(ObserverList& list) : list(list) { ++list.walking_; }
        ~Walk()
        {
            if (--list.walking_ == 0)
                list.Compact();
        }
        ObserverList& list;
    } walk(*this);

    // The size is read again at every step: entries appended by a listener
    // are notified in this walk.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Observer* observer = entries_[i];
        if (observer != nullptr)
            observer->Notify();
    }
}

void ObserverList::Compact()
{
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
}

} // namespace core
