#include "oru/core/singleton.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

struct Counter
{
    int value = 0;
};

TEST(Singleton, InstanceIsCreatedOnceAndAfterDestroyAfresh)
{
    core::Singleton<Counter>::Destroy();
    EXPECT_FALSE(core::Singleton<Counter>::Exists());
    Counter* first = core::Singleton<Counter>::Instance();
    EXPECT_EQ(core::Singleton<Counter>::Instance(), first);
    first->value = 42;

    core::Singleton<Counter>::Destroy();
    EXPECT_FALSE(core::Singleton<Counter>::Exists());
    EXPECT_EQ(core::Singleton<Counter>::Instance()->value, 0);
    core::Singleton<Counter>::Destroy();
    core::Singleton<Counter>::Destroy();  // nothing left: harmless
}

struct Flaky
{
    static inline int attempts = 0;
    Flaky()
    {
        if (++attempts == 1)
            throw std::runtime_error("first start fails");
    }
};

TEST(Singleton, AThrowingConstructorStoresNothingAndTheNextCallRetries)
{
    core::Singleton<Flaky>::Destroy();
    Flaky::attempts = 0;
    EXPECT_THROW(core::Singleton<Flaky>::Instance(), std::runtime_error);
    EXPECT_FALSE(core::Singleton<Flaky>::Exists());
    Flaky* made = core::Singleton<Flaky>::Instance();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Flaky::attempts, 2);
}

// A facade-style service deriving from its own singleton, with a private
// constructor.
class Facade : public core::Singleton<Facade>
{
public:
    virtual ~Facade() = default;
    int Answer() const { return 7; }

private:
    friend class core::Singleton<Facade>;
    Facade() = default;
};

TEST(Singleton, ServicesMayDeriveFromItAndHideTheirConstructor)
{
    EXPECT_EQ(Facade::Instance()->Answer(), 7);
    EXPECT_EQ(Facade::Instance(), core::Singleton<Facade>::Instance());
}

// Services at exit: destroyed in the reverse order of creation; one used
// from a later destructor after its own destruction comes back new.
struct First
{
    ~First() { std::fputs("~First ", stderr); }
};
struct Second
{
    ~Second() { std::fputs("~Second ", stderr); }
};
struct Third
{
    ~Third() { std::fputs("~Third ", stderr); }
};

TEST(SingletonDeathTest, ServicesAreDestroyedAtExitInReverseOrderOfCreation)
{
    // The exit runs every service made so far in this process: the child
    // starts the program afresh, so that only the test's own are there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            core::Singleton<First>::Instance();
            core::Singleton<Second>::Instance();
            core::Singleton<Third>::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "~Third ~Second ~First ");
}

struct Late
{
    static inline int made = 0;
    Late() { ++made; }
    ~Late() { std::fprintf(stderr, "~Late%d ", made); }
};
struct UsesLateOnExit
{
    ~UsesLateOnExit()
    {
        std::fputs("~UsesLate ", stderr);
        core::Singleton<Late>::Instance();
    }
};

TEST(SingletonDeathTest, AServiceUsedAfterItsDestructionIsMadeAnew)
{
    // The exit runs every service made so far in this process: the child
    // starts the program afresh, so that only the test's own are there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            core::Singleton<UsesLateOnExit>::Instance();
            core::Singleton<Late>::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "~Late1 ~UsesLate ~Late2 ");
}

} // namespace
