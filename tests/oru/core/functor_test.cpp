/*
 * Tests how the functor registry turns text into functors. An exact, case-sensitive name gives the
 * shared functor or a factory's product, the factory receiving the text inside the first
 * parentheses. Pieces split on ';' become a FunctorChain, whose failed entries log a warning when
 * called. The tests also cover factory priority, replacing a functor, and a chain released while
 * it runs. Further checks cover member-pointer functors with virtual dispatch, functors guarded by
 * a shared link, paired registration of names and functors, and Property getters and setters.
 */
#include "oru/core/functor.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/property.h"
#include "oru/core/singleton.h"
#include "tests/support/log_capture.h"

namespace {

// The exact text a chain logs when it calls an empty entry; the Marker writer below asserts on it.
const char kWarning[] = "Warning: invalid functor in FunctorChain()";

core::FunctorRegistry* Registry()
{
    return core::Singleton<core::FunctorRegistry>::Instance();
}

// The registry empty for one test, and emptied again when the test ends: its
// functors point into the test's own journals and flags, which must not be
// reached once the test is over (by a later test of the same name, or at
// exit).
struct FreshRegistry {
    // Destroying the singleton drops every registration; the next Registry() call builds an empty
    // registry.
    FreshRegistry() { core::Singleton<core::FunctorRegistry>::Destroy(); }
    ~FreshRegistry() { core::Singleton<core::FunctorRegistry>::Destroy(); }
};

// Appends its name to a journal when called and marks its deletion.
class Recorder : public core::Functor {
public:
    Recorder(std::string name, std::vector<std::string>* journal, bool* deleted = nullptr)
        : name_(std::move(name)), journal_(journal), deleted_(deleted)
    {
    }
    ~Recorder() override
    {
        if (deleted_ != nullptr)
            *deleted_ = true;
    }
    void operator()() override { journal_->push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>* journal_;
    bool* deleted_;
};

// Collects the factory's arguments; the functors the factory makes write into it too.
std::vector<std::string> g_factory_calls;

std::unique_ptr<core::Functor> RecordingFactory(const std::string& argument)
{
    g_factory_calls.push_back(argument);
    return std::make_unique<Recorder>("made(" + argument + ")", &g_factory_calls);
}

// A factory that makes nothing, so Parse of its name yields an empty pointer.
std::unique_ptr<core::Functor> RefusingFactory(const std::string&)
{
    return nullptr;
}

TEST(FunctorRegistry, FactoryGetsTheTextBetweenTheFirstParentheses)
{
    FreshRegistry fresh;
    Registry()->RegisterFactory("fr_factory", &RecordingFactory);
    struct Case {
        const char* expression;
        const char* argument;
    };
    // The argument is the text after the first '(' up to the first ')': "x(y)" gives "x". With no
    // ')' it runs to the end, with no '(' it is empty, spaces are kept, and text after ')' is
    // dropped.
    const Case cases[] = {
        {"fr_factory(x)", "x"},   {"fr_factory()", ""},     {"fr_factory(x(y))", "x"},
        {"fr_factory(x", "x"},    {"fr_factory(x)tail", "x"}, {"fr_factory", ""},
        {"fr_factory( a b )", " a b "},
    };
    for (const Case& c : cases) {
        g_factory_calls.clear();
        core::ptr<core::Functor> made = Registry()->Parse(c.expression);
        ASSERT_TRUE(made) << c.expression;
        EXPECT_EQ(g_factory_calls, std::vector<std::string>{c.argument}) << c.expression;
    }
}

TEST(FunctorRegistry, SharedFunctorIsHandedOutItselfAndIgnoresTheArgument)
{
    FreshRegistry fresh;
    std::vector<std::string> journal;
    core::ptr<core::Functor> shared(new Recorder("shared", &journal));
    Registry()->Register("fr_shared", shared);
    EXPECT_EQ(Registry()->Parse("fr_shared").get(), shared.get());
    EXPECT_EQ(Registry()->Parse("fr_shared(x)").get(), shared.get());
    // Names match only exactly: a leading space or different case finds nothing, as does an empty
    // expression.
    EXPECT_FALSE(Registry()->Parse(" fr_shared"));
    EXPECT_FALSE(Registry()->Parse("FR_SHARED"));
    EXPECT_FALSE(Registry()->Parse("fr_not_registered"));
    EXPECT_FALSE(Registry()->Parse(""));
}

TEST(FunctorRegistry, PiecesMakeAChainThatWarnsAboutEmptyEntriesAndGoesOn)
{
    FreshRegistry fresh;
    std::vector<std::string> journal;
    Registry()->Register("fr_a", core::ptr<core::Functor>(new Recorder("a", &journal)));
    Registry()->Register("fr_b", core::ptr<core::Functor>(new Recorder("b", &journal)));
    struct Case {
        const char* expression;
        size_t entries;
        std::vector<std::string> calls; // "!" stands for the warning
    };
    // Each piece between ';' becomes one entry, even when the piece is empty or its lookup fails.
    // " fr_a" keeps its leading space, so it fails like "fr_missing" and logs the warning when
    // called.
    const Case cases[] = {
        {"fr_a;fr_b", 2, {"a", "b"}},
        {"fr_a;", 2, {"a", "!"}},
        {"fr_missing;fr_a", 2, {"!", "a"}},
        {"fr_a;;fr_b", 3, {"a", "!", "b"}},
        {"fr_b; fr_a", 2, {"b", "!"}},
    };
    for (const Case& c : cases) {
        core::ptr<core::Functor> made = Registry()->Parse(c.expression);
        auto* chain = dynamic_cast<core::FunctorChain*>(made.get());
        ASSERT_NE(chain, nullptr) << c.expression;
        EXPECT_EQ(chain->Entries().size(), c.entries) << c.expression;

        journal.clear();
        // The warning is recorded in the journal at the moment it is logged.
        class Marker : public core::Log::Writer {
        public:
            explicit Marker(std::vector<std::string>* journal) : journal_(journal) {}
            void Write(const std::string& text) override { Write(text.c_str()); }
            void Write(const char* text) override
            {
                EXPECT_STREQ(text, kWarning);
                journal_->push_back("!");
            }

        private:
            std::vector<std::string>* journal_;
        };
        // ExchangeWriter hands back the writer it replaced, which is put back right after the
        // call.
        auto previous = core::Singleton<core::Log>::Instance()->ExchangeWriter(
            std::make_unique<Marker>(&journal));
        (*made)();
        core::Singleton<core::Log>::Instance()->ExchangeWriter(std::move(previous));
        EXPECT_EQ(journal, c.calls) << c.expression;
    }
}

TEST(FunctorRegistry, FactoryWinsOverSharedFunctorAndMayRefuse)
{
    FreshRegistry fresh;
    std::vector<std::string> journal;
    core::ptr<core::Functor> shared(new Recorder("shared", &journal));
    Registry()->Register("fr_both", shared);
    Registry()->RegisterFactory("fr_both", &RecordingFactory);
    // Registering a shared functor after the factory leaves the factory in charge, so "fr_both(1)"
    // is a new object made by the factory.
    Registry()->Register("fr_both", shared); // a later share keeps the factory
    core::ptr<core::Functor> made = Registry()->Parse("fr_both(1)");
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), shared.get());

    Registry()->RegisterFactory("fr_refusing", &RefusingFactory);
    EXPECT_FALSE(Registry()->Parse("fr_refusing(x)"));
}

TEST(FunctorRegistry, ReplacingASharedFunctorReleasesTheOldOne)
{
    std::vector<std::string> journal;
    bool first_deleted = false, second_deleted = false;
    // Empties the registry before the flags go: its last functor marks one.
    FreshRegistry fresh;
    Registry()->Register("fr_replaced",
                         core::ptr<core::Functor>(new Recorder("1", &journal, &first_deleted)));
    core::ptr<core::Functor> held = Registry()->Parse("fr_replaced");
    // The registry gives up its reference to "1", but held still keeps "1" alive until the reset
    // below.
    Registry()->Register("fr_replaced",
                         core::ptr<core::Functor>(new Recorder("2", &journal, &second_deleted)));
    EXPECT_FALSE(first_deleted); // still held here
    held.reset();
    EXPECT_TRUE(first_deleted);
    EXPECT_FALSE(second_deleted);
    (*Registry()->Parse("fr_replaced"))();
    EXPECT_EQ(journal, std::vector<std::string>{"2"});
}

TEST(FunctorChain, SurvivesBeingReleasedByOneOfItsCommands)
{
    std::vector<std::string> journal;
    core::ptr<core::Functor> chain_handle;
    // Resets the only outside handle to the chain in the middle of the chain's own call.
    struct Releaser : core::Functor {
        explicit Releaser(core::ptr<core::Functor>* handle) : handle(handle) {}
        void operator()() override { handle->reset(); }
        core::ptr<core::Functor>* handle;
    };
    auto* chain = new core::FunctorChain();
    chain_handle = core::ptr<core::Functor>(chain);
    chain->Add(core::ptr<core::Functor>(new Releaser(&chain_handle)));
    chain->Add(core::ptr<core::Functor>(new Recorder("after", &journal)));
    (*chain)();
    EXPECT_FALSE(chain_handle);
    // The entry after the Releaser still ran, though the chain lost its last outside handle during
    // the call.
    EXPECT_EQ(journal, std::vector<std::string>{"after"});
}

// Fire is virtual so that dispatch through a base member pointer can be checked. The getter and
// setter have the shapes Property takes, and GetName is non-const on purpose.
class Owner {
public:
    virtual ~Owner() = default;
    virtual void Fire() { calls.push_back("owner"); }
    Value GetLevel() const { return Value(level); }
    Value GetName() { return Value(name); }
    void SetLevel(const Value& value) { level = value.AsInt32(); }
    std::vector<std::string> calls;
    int level = 1;
    std::string name = "preview";
};

class DerivedOwner : public Owner {
public:
    void Fire() override { calls.push_back("derived"); }
};

TEST(ObjectFunctor, CallsTheMemberThroughTheObjectsOwnTable)
{
    DerivedOwner owner;
    // The pointer names Owner::Fire, yet the call reaches DerivedOwner's override through the
    // object's virtual table.
    core::ObjectFunctor<Owner> fire(&owner, &Owner::Fire);
    fire();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"derived"});
}

TEST(GuardedFunctor, CallsTheMemberOnlyWhileTheLinkHoldsTheObject)
{
    DerivedOwner owner;
    core::ptr<core::GuardedFunctor<Owner>::Link> link(new core::GuardedFunctor<Owner>::Link());
    // One functor is made per member pointer, all sharing the link; each one calls the member only
    // while link->object is non-null.
    const auto commands = core::GuardedFunctors<Owner>(link, {&Owner::Fire, &Owner::Fire});
    (*commands[0])(); // not yet linked
    EXPECT_TRUE(owner.calls.empty());
    link->object = &owner;
    (*commands[0])();
    (*commands[1])();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"derived", "derived"}));
    link->object = nullptr; // the owner is gone
    (*commands[1])();
    EXPECT_EQ(owner.calls.size(), 2u);
}

TEST(RegisterCommands, PairsNamesWithFunctorsAndRefusesListsOfDifferentLengths)
{
    FreshRegistry fresh;
    std::vector<std::string> journal;
    const core::ptr<core::Functor> a(new Recorder("a", &journal));
    const core::ptr<core::Functor> b(new Recorder("b", &journal));
    const char* const two[] = {"rc_a", "rc_b"};
    const char* const three[] = {"rc_a", "rc_b", "rc_c"};
    const core::ptr<core::Functor> pair[] = {a, b};
    {
        test_support::LogCapture log;
        // Names and functors are paired by index; when the counts differ, an error is logged and
        // no name is registered.
        core::RegisterCommands(three, pair);
        EXPECT_TRUE(log.Contains("Error: 3 command names for 2 functors, none taken"));
    }
    for (const char* name : three)
        EXPECT_FALSE(Registry()->Parse(name)) << name;

    core::RegisterCommands(two, pair);
    EXPECT_EQ(Registry()->Parse("rc_a"), a);
    EXPECT_EQ(Registry()->Parse("rc_b"), b);
    {
        // A short list of names would empty some entries and leave the rest.
        test_support::LogCapture log;
        core::UnregisterCommands(std::span(two, 1), pair);
        EXPECT_TRUE(log.Contains("Error: 1 command names for 2 functors, none taken"));
    }
    // The mismatched unregister also removed nothing, so "rc_a" is still registered.
    EXPECT_EQ(Registry()->Parse("rc_a"), a);
    core::UnregisterCommands(two, pair);
    EXPECT_FALSE(Registry()->Parse("rc_a"));
    EXPECT_FALSE(Registry()->Parse("rc_b"));
}

TEST(Property, ReadsAndWritesThroughTheOwnersMembers)
{
    Owner owner;
    core::Property<Owner> level(&owner, &Owner::GetLevel, &Owner::SetLevel);
    level.Set(Value(5));
    EXPECT_EQ(owner.level, 5);
    EXPECT_EQ(level.Get(), Value(5));

    // With a null setter, Set does nothing; with a null getter, Get returns an unset value.
    core::Property<Owner> name(&owner, &Owner::GetName, nullptr);
    name.Set(Value(7)); // no setter: ignored
    EXPECT_EQ(name.Get(), Value(std::string("preview")));

    core::Property<Owner> write_only(&owner, nullptr, &Owner::SetLevel);
    EXPECT_EQ(write_only.Get().GetType(), Value::UNSET);
    write_only.Set(Value(9));
    EXPECT_EQ(owner.level, 9);
}

} // namespace
