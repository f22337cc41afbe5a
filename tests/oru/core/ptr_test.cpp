/*
 * Tests for core::ptr, a reference-counted owning handle. Handles made separately from the same
 * raw pointer, or through different base classes of one object, share one count, and
 * core::PtrRegistry knows the object by the address of the whole object, not of a base subobject.
 * Tracked and Derived bump counters held by the test when destroyed, so a leak or a double delete
 * shows as a wrong count. Left, Right and Both build an object whose two bases lie at different
 * addresses. The static_asserts fix which conversions between handle types exist; the tests then
 * trace use_count and deletions through copying, moving, reset, casts and containers.
 */
#include "oru/core/ptr.h"

#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts its deletions so double deletes and leaks show.
struct Tracked
{
    // deletions points at a counter the test owns, often shared by several objects in one test.
    explicit Tracked(int* deletions) : deletions_(deletions) {}
    virtual ~Tracked() { ++*deletions_; }
    int* deletions_;
};

struct Derived : Tracked
{
    Derived(int* deletions, bool* derivedGone) : Tracked(deletions), derivedGone_(derivedGone) {}
    // Set only when the Derived part itself is destroyed, which a delete through a Tracked pointer
    // reaches only through the virtual destructor.
    ~Derived() override { *derivedGone_ = true; }
    bool* derivedGone_;
};

// Two polymorphic bases: their subobjects sit at different addresses.
struct Left
{
    virtual ~Left() = default;
    int left = 1;
};
struct Right
{
    virtual ~Right() = default;
    int right = 2;
};
struct Both : Left, Right
{
    explicit Both(int* deletions) : deletions_(deletions) {}
    ~Both() override { ++*deletions_; }
    int* deletions_;
};

struct Plain
{
    int value = 0;
};

// No virtual destructor, so a FromNoVirtualBase deleted through this type would not be destroyed
// whole.
struct NoVirtualBase
{
    int x = 0;
};
struct FromNoVirtualBase : NoVirtualBase
{
};

// Upcasts convert implicitly, including to Right, the second base of Both; the downcast from
// Tracked does not and needs StaticPtrCast or DynamicPtrCast.
static_assert(std::is_convertible_v<core::ptr<Derived>, core::ptr<Tracked>>);
static_assert(std::is_convertible_v<core::ptr<Both>, core::ptr<Right>>);
static_assert(!std::is_convertible_v<core::ptr<Tracked>, core::ptr<Derived>>);
// Converting to a base that cannot delete the whole object does not compile.
static_assert(!std::is_convertible_v<core::ptr<FromNoVirtualBase>, core::ptr<NoVirtualBase>>);
// Explicit construction is refused as well, not only implicit conversion.
static_assert(!std::is_constructible_v<core::ptr<NoVirtualBase>, const core::ptr<FromNoVirtualBase>&>);
// Raw pointers never convert silently into an owner.
static_assert(!std::is_convertible_v<Plain*, core::ptr<Plain>>);

TEST(Ptr, HandlesMadeSeparatelyFromOneObjectShareOneCount)
{
    int deletions = 0;
    auto* object = new Tracked(&deletions);
    {
        core::ptr<Tracked> a(object);
        // The second handle from the same raw pointer joins the first one's count instead of
        // starting its own, which would delete the object twice.
        core::ptr<Tracked> b(object);
        EXPECT_EQ(a.use_count(), 2);
        EXPECT_EQ(a.block(), b.block());
        EXPECT_TRUE(core::PtrRegistry::Contains(object));
        // Releasing a leaves b as the only owner, so nothing is deleted yet.
        a.reset();
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(b.use_count(), 1);
    }
    EXPECT_EQ(deletions, 1);
    // When the last handle goes, the object is deleted once and leaves the registry.
    EXPECT_FALSE(core::PtrRegistry::Contains(object));
}

TEST(Ptr, RawPointerJoinsAnExistingShare)
{
    int deletions = 0;
    core::ptr<Tracked> first(new Tracked(&deletions));
    core::ptr<Tracked> copy = first;
    // A raw pointer taken from a live handle joins its count: first, copy and joined make 3.
    core::ptr<Tracked> joined(first.get());
    EXPECT_EQ(first.use_count(), 3);
    first.reset();
    copy.reset();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(joined->deletions_, &deletions);
    joined.reset();
    EXPECT_EQ(deletions, 1);
}

TEST(Ptr, AssignmentKeepsCountsRightIncludingSelfAssignment)
{
    int deletions = 0;
    core::ptr<Tracked> a(new Tracked(&deletions));
    core::ptr<Tracked>& alias = a;
    // Assigning a handle to itself must not drop the count to zero and delete the object.
    a = alias;
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(deletions, 0);

    core::ptr<Tracked> same(a.get());  // another handle of the same object
    // a and same hold the same object, so the count stays 2 rather than growing.
    a = same;
    EXPECT_EQ(a.use_count(), 2);

    core::ptr<Tracked> other(new Tracked(&deletions));
    a = other;  // a leaves the first object, which `same` still holds
    EXPECT_EQ(deletions, 0);
    same = other;  // last handle of the first object goes
    EXPECT_EQ(deletions, 1);
    // a, same and other now all hold the second object: 3.
    EXPECT_EQ(other.use_count(), 3);

    // The move leaves a empty and hands its share to moved, so the count is unchanged.
    core::ptr<Tracked> moved = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(other.use_count(), 3);
    moved = nullptr;
    same = core::ptr<Tracked>();
    core::ptr<Tracked>& self = other;  // through a reference: the point is moving into itself
    other = std::move(self);
    // After moved and same let go, other is the only owner; moving it into itself keeps the object
    // and a count of 1.
    EXPECT_EQ(other.use_count(), 1);
    other.reset();
    // Two objects were made and each was deleted once.
    EXPECT_EQ(deletions, 2);
}

TEST(Ptr, BaseHandleDeletesTheWholeDerivedObject)
{
    int deletions = 0;
    bool derivedGone = false;
    {
        core::ptr<Derived> derived(new Derived(&deletions, &derivedGone));
        core::ptr<Tracked> base = derived;
        EXPECT_EQ(base.use_count(), 2);
        derived.reset();
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_TRUE(derivedGone);
    EXPECT_EQ(deletions, 1);

    // Made first from a base pointer: deleted through the virtual destructor.
    derivedGone = false;
    // The first handle is made from a base pointer only; the delete through the virtual destructor
    // still destroys the Derived part.
    Tracked* raw = new Derived(&deletions, &derivedGone);
    {
        core::ptr<Tracked> handle(raw);
    }
    EXPECT_TRUE(derivedGone);
    EXPECT_EQ(deletions, 2);
}

TEST(Ptr, HandlesThroughDifferentBasesOfOneObjectShareOneCount)
{
    int deletions = 0;
    auto* both = new Both(&deletions);
    Left* left = both;
    Right* right = both;
    // Checks the layout the test relies on: the Right subobject lies at a different address from
    // the Left one.
    ASSERT_NE(static_cast<void*>(left), static_cast<void*>(right));
    {
        core::ptr<Left> viaLeft(left);
        core::ptr<Right> viaRight(right);
        core::ptr<Both> viaBoth(both);
        // Three handles made from three different addresses of one object share one count.
        EXPECT_EQ(viaLeft.use_count(), 3);
        EXPECT_EQ(viaRight.get(), right);
        // Keyed by the whole object, not by the base subobject.
        EXPECT_TRUE(core::PtrRegistry::Contains(both));
        EXPECT_FALSE(core::PtrRegistry::Contains(right));

        // The conversion moves the pointer to the Right subobject and joins the same count, making
        // 4.
        core::ptr<Right> converted = viaBoth;
        EXPECT_EQ(converted.get(), right);
        EXPECT_EQ(converted.use_count(), 4);

        // The dynamic cast goes from the Right subobject back to the whole object and joins the
        // count, making 5.
        core::ptr<Both> back = core::DynamicPtrCast<Both>(viaRight);
        EXPECT_EQ(back.get(), both);
        EXPECT_EQ(back.use_count(), 5);
    }
    // Five handles, one object, one deletion.
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(core::PtrRegistry::Contains(both));
}

TEST(Ptr, CastsShareTheCountAndAFailedCastIsEmpty)
{
    int deletions = 0;
    core::ptr<Tracked> base(new Tracked(&deletions));
    // A failed dynamic cast gives an empty handle with count 0 and leaves base's count as it was.
    core::ptr<Derived> notDerived = core::DynamicPtrCast<Derived>(base);
    EXPECT_FALSE(notDerived);
    EXPECT_EQ(notDerived.use_count(), 0);
    EXPECT_EQ(base.use_count(), 1);

    bool gone = false;
    core::ptr<Tracked> held(new Derived(&deletions, &gone));
    // The static cast shares the count, so the object outlives held and goes only with down.
    core::ptr<Derived> down = core::StaticPtrCast<Derived>(held);
    EXPECT_EQ(held.use_count(), 2);
    held.reset();
    EXPECT_FALSE(gone);
    down.reset();
    EXPECT_TRUE(gone);
}

TEST(Ptr, EmptyHandlesCopyAssignCompareAndReleaseQuietly)
{
    core::ptr<Plain> empty;
    // An explicit null pointer gives the same empty handle as the default constructor.
    core::ptr<Plain> fromNone(static_cast<Plain*>(nullptr));
    core::ptr<Plain> copy = empty;
    copy = fromNone;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNone);
    EXPECT_EQ(copy.use_count(), 0);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(copy == nullptr);
    // Two empty handles compare equal.
    EXPECT_TRUE(empty == fromNone);

    // Plain (non-polymorphic) objects are managed too.
    core::ptr<Plain> value(new Plain);
    value->value = 5;
    EXPECT_EQ((*value).value, 5);
    EXPECT_TRUE(value != empty);
    // Plain has no virtual members, yet the registry still tracks it by address.
    EXPECT_TRUE(core::PtrRegistry::Contains(value.get()));
}

// Makes a handle of itself while being deleted, which must not delete it
// a second time.
struct SelfReferencing
{
    explicit SelfReferencing(int* deletions) : deletions_(deletions) {}
    ~SelfReferencing()
    {
        // Runs while the object is already being deleted, so this handle is made from an object
        // that is going away.
        core::ptr<SelfReferencing> self(this);
        ++*deletions_;
    }
    int* deletions_;
};

TEST(Ptr, AHandleMadeInsideTheDestructorDoesNotDeleteAgain)
{
    int deletions = 0;
    auto* object = new SelfReferencing(&deletions);
    core::ptr<SelfReferencing> handle(object);
    handle.reset();
    // One deletion and no registry entry afterwards: the destructor ran once and the inner handle
    // left nothing behind.
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(core::PtrRegistry::Contains(object));
}

TEST(Ptr, HandlesWorkAsContainerElements)
{
    int deletions = 0;
    std::vector<core::ptr<Tracked>> list;
    core::ptr<Tracked> one(new Tracked(&deletions));
    for (int i = 0; i < 100; ++i)
        list.push_back(one);  // reallocations move and copy handles
    EXPECT_EQ(one.use_count(), 101);
    // Erasing 50 of the 100 copies leaves 50 in the vector plus one itself, 51.
    list.erase(list.begin(), list.begin() + 50);
    EXPECT_EQ(one.use_count(), 51);
    list.clear();
    one.reset();
    EXPECT_EQ(deletions, 1);
}

} // namespace
