// Shared-ownership handle. All handles to one object share one count, also
// handles made separately from the same raw pointer: a process-wide
// registry maps each managed object to its count block. The registry is
// keyed by the address of the most-derived object, so handles made from
// different base-class pointers of one object (multiple inheritance) share
// one count and the object is deleted exactly once.
//
//   core::ptr<io::IStream> stream(new io::File(path, 1));
//   core::ptr<Window> self(this);   // joins the existing count
//
// The object is deleted through the type of the first raw pointer that was
// made into a handle; making a handle to a base class requires a virtual
// destructor there (checked when a handle converts to a base).
// One thread: counts and the registry are not locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace core {

// One per managed object, shared by all its handles.
struct PtrBlock
{
    void* object;             // as the first handle's type saw it
    const void* key;          // most-derived address, the registry key
    int32_t count;
    void (*destroy)(void* object);
    bool dying;               // the object is being or has been deleted
};

// The process-wide table from object address to count block. It lives
// until the process ends, so handles released by services destroyed at
// exit still find it.
class PtrRegistry
{
public:
    // Finds the block of the object at key or makes one; adds 1 either way.
    static PtrBlock* Acquire(const void* key, void* object, void (*destroy)(void*));
    // Adds 1 to a held block.
    static void AddRef(PtrBlock* block);
    // Subtracts 1; at 0 or below deletes the object, forgets its address
    // and frees the block.
    static void Release(PtrBlock* block);

    // Whether a block exists for the object at this (most-derived) address.
    static bool Contains(const void* address);
    // Number of objects currently managed.
    static size_t Size();
};

namespace detail {

// p is never null and never cv-qualified here.
template <class U>
const void* MostDerivedAddress(U* p)
{
    if constexpr (std::is_polymorphic_v<U>)
        return dynamic_cast<const void*>(p);
    else
        return static_cast<const void*>(p);
}

template <class U>
void DeleteAs(void* object)
{
    delete static_cast<U*>(object);
}

} // namespace detail

// A handle of U converts to a handle of T when U is T or derives from it
// and T's destructor is virtual, so a base that cannot delete the whole
// object never stands for it.
template <class U, class T>
concept HandleConvertsTo =
    std::is_convertible_v<U*, T*>
    && (std::is_same_v<std::remove_cv_t<U>, std::remove_cv_t<T>> || std::has_virtual_destructor_v<T>);

template <class T>
class ptr
{
public:
    using element_type = T;

    ptr() = default;
    ptr(std::nullptr_t) {}

    // Takes the object into shared ownership, or joins the count it already
    // has. A handle made from a derived pointer deletes as the derived type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    explicit ptr(U* object)
    {
        if (object == nullptr)
            return;
        using Plain = std::remove_cv_t<U>;
        Plain* plain = const_cast<Plain*>(object);
        block_ = PtrRegistry::Acquire(detail::MostDerivedAddress(plain), plain,
                                      &detail::DeleteAs<Plain>);
        object_ = object;
    }

    ptr(const ptr& other) : object_(other.object_), block_(other.block_)
    {
        if (block_ != nullptr)
            PtrRegistry::AddRef(block_);
    }

    ptr(ptr&& other) noexcept : object_(other.object_), block_(other.block_)
    {
        other.object_ = nullptr;
        other.block_ = nullptr;
    }

    // A handle of a derived class converts to one of its base; both hold
    // the same block.
    template <class U>
        requires HandleConvertsTo<U, T>
    ptr(const ptr<U>& other) : object_(other.get()), block_(other.block())
    {
        if (block_ != nullptr)
            PtrRegistry::AddRef(block_);
    }

    template <class U>
        requires HandleConvertsTo<U, T>
    ptr(ptr<U>&& other) : object_(other.get()), block_(other.block())
    {
        if (block_ != nullptr)
            PtrRegistry::AddRef(block_);
        other.reset();
    }

    ~ptr()
    {
        if (block_ != nullptr)
            PtrRegistry::Release(block_);
    }

    // Takes the new share before dropping the old one, so assigning a
    // handle to itself or to another handle of the same object is harmless.
    ptr& operator=(const ptr& other)
    {
        Assign(other.object_, other.block_);
        return *this;
    }

    ptr& operator=(ptr&& other) noexcept
    {
        if (this != &other) {
            PtrBlock* old = block_;
            object_ = other.object_;
            block_ = other.block_;
            other.object_ = nullptr;
            other.block_ = nullptr;
            if (old != nullptr)
                PtrRegistry::Release(old);
        }
        return *this;
    }

    template <class U>
        requires HandleConvertsTo<U, T>
    ptr& operator=(const ptr<U>& other)
    {
        Assign(other.get(), other.block());
        return *this;
    }

    ptr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        PtrBlock* old = block_;
        object_ = nullptr;
        block_ = nullptr;
        if (old != nullptr)
            PtrRegistry::Release(old);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Handles sharing the object (0 for an empty handle).
    int32_t use_count() const { return block_ != nullptr ? block_->count : 0; }

    // The shared block; for conversions between handle types.
    PtrBlock* block() const { return block_; }

    // A handle of type T over an object this block already manages.
    static ptr FromBlock(T* object, PtrBlock* block)
    {
        ptr result;
        if (object != nullptr && block != nullptr) {
            PtrRegistry::AddRef(block);
            result.object_ = object;
            result.block_ = block;
        }
        return result;
    }

private:
    void Assign(T* object, PtrBlock* block)
    {
        if (block != nullptr)
            PtrRegistry::AddRef(block);
        PtrBlock* old = block_;
        object_ = object;
        block_ = block;
        if (old != nullptr)
            PtrRegistry::Release(old);
    }

    T* object_ = nullptr;
    PtrBlock* block_ = nullptr;
};

// Handle conversions that keep the shared count.
template <class U, class T>
ptr<U> StaticPtrCast(const ptr<T>& from)
{
    return ptr<U>::FromBlock(static_cast<U*>(from.get()), from.block());
}

template <class U, class T>
ptr<U> DynamicPtrCast(const ptr<T>& from)
{
    return ptr<U>::FromBlock(dynamic_cast<U*>(from.get()), from.block());
}

template <class T, class U>
bool operator==(const ptr<T>& a, const ptr<U>& b)
{
    return a.get() == b.get();
}

template <class T>
bool operator==(const ptr<T>& a, std::nullptr_t)
{
    return a.get() == nullptr;
}

template <class T, class U>
bool operator<(const ptr<T>& a, const ptr<U>& b)
{
    return std::less<const void*>()(a.get(), b.get());
}

} // namespace core

template <class T>
struct std::hash<core::ptr<T>>
{
    size_t operator()(const core::ptr<T>& p) const { return std::hash<T*>()(p.get()); }
};
