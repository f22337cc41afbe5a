// Lazily created global services: made on first use, destroyed at exit in
// the reverse order of creation (the C runtime runs its exit list
// last-registered first).
#pragma once

#include <cstdlib>

namespace core {

// Services reach their one instance through core::Singleton<T>::Instance().
// T may derive from Singleton<T> (the facades do) or be any class with a
// default constructor reachable from here (declare
// `friend class core::Singleton<T>;` when it is private).
template <class T>
class Singleton
{
public:
    // The one instance, created on first use. A constructor that throws
    // leaves nothing stored; the next call tries again.
    static T* Instance()
    {
        if (instance_ == nullptr) {
            T* created = new T();
            instance_ = created;
            std::atexit(&Singleton::Destroy);
        }
        return instance_;
    }

    // Deletes the instance; a later Instance() makes a fresh one. The
    // pointer is cleared before the destructor runs, so a service used from
    // inside its own destructor gets a new instance instead of a dying one.
    static void Destroy()
    {
        T* dying = instance_;
        instance_ = nullptr;
        delete dying;
    }

    // True while an instance exists; does not create one.
    static bool Exists() { return instance_ != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* instance_ = nullptr;
};

} // namespace core
