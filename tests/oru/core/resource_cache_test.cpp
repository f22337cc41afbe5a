/*
 * Tests for core::ResourceCache through CountingCache. Its Load records each name it is asked for,
 * adding " (optional)" when the caller can do without the file, and fails for names that begin
 * with "missing" (telling TellMissing) or "damaged" (just returning empty). The loads list shows
 * when Get goes to Load and when it answers from its entries: successes and failures are both
 * remembered, names are compared exactly as passed, never-keep names are loaded on each Get unless
 * KeepAll holds them, and Clear drops the entries but keeps the never-keep list.
 */
#include "oru/core/resource_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Thing {
    virtual ~Thing() = default;
    std::string name;
};

// Loads a Thing for every name except those starting with "missing".
class CountingCache : public core::ResourceCache<Thing> {
public:
    std::vector<std::string> loads;

protected:
    core::ptr<Thing> Load(const std::string& name, core::FileNeed need) override
    {
        loads.push_back(name + (need == core::FileNeed::kOptional ? " (optional)" : ""));
        // rfind with start position 0 can only match at position 0, so this is a starts-with test.
        if (name.rfind("missing", 0) == 0) {
            TellMissing(name, name, need);
            return core::ptr<Thing>();
        }
        // There, but it does not read.
        if (name.rfind("damaged", 0) == 0)
            return core::ptr<Thing>();
        core::ptr<Thing> thing(new Thing);
        thing->name = name;
        return thing;
    }
};

TEST(ResourceCache, LoadsOnceAndRemembersFailures)
{
    CountingCache cache;
    core::ptr<Thing> first = cache.Get("a");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "a");
    // A second Get returns the same handle without another Load.
    EXPECT_EQ(cache.Get("a"), first);

    EXPECT_FALSE(cache.Get("missing.xml"));
    // The failure is remembered: loads shows "missing.xml" only once.
    EXPECT_FALSE(cache.Get("missing.xml"));
    EXPECT_EQ(cache.loads, (std::vector<std::string>{"a", "missing.xml"}));
}

// A file left out that one caller can do without is still told to the next
// caller that needs it: the cache loads it again for that one, once.
TEST(ResourceCache, AFailureForACallerThatCouldDoWithoutIsLoadedAgainForOneThatNeedsIt)
{
    CountingCache cache;
    EXPECT_FALSE(cache.Get("missing.png", core::FileNeed::kOptional));
    EXPECT_FALSE(cache.Get("missing.png", core::FileNeed::kOptional));
    // The first required Get after two optional ones loads again, once; later Gets of either kind
    // reuse that result.
    EXPECT_FALSE(cache.Get("missing.png"));
    EXPECT_FALSE(cache.Get("missing.png"));
    EXPECT_FALSE(cache.Get("missing.png", core::FileNeed::kOptional));
    ASSERT_TRUE(cache.Get("a", core::FileNeed::kOptional));
    cache.Get("a");
    EXPECT_FALSE(cache.Get("damaged.png", core::FileNeed::kOptional));
    // "damaged.png" fails without TellMissing, and the required Get does not load it again; "a",
    // which loaded for an optional caller, is not loaded again either.
    EXPECT_FALSE(cache.Get("damaged.png"));
    EXPECT_EQ(cache.loads, (std::vector<std::string>{"missing.png (optional)", "missing.png", "a (optional)",
                                                     "damaged.png (optional)"}));
}

TEST(ResourceCache, KeysAreTheNamesAsPassed)
{
    CountingCache cache;
    // "data/a.xml" and "data//a.xml" are separate keys, as are "A" and "a": four loads in all.
    EXPECT_NE(cache.Get("data/a.xml"), cache.Get("data//a.xml"));
    EXPECT_NE(cache.Get("A"), cache.Get("a"));
    EXPECT_EQ(cache.loads.size(), 4u);
}

TEST(ResourceCache, NeverKeepNamesLoadOnEveryGet)
{
    CountingCache cache;
    cache.AddNeverKeep("fresh");
    core::ptr<Thing> one = cache.Get("fresh");
    core::ptr<Thing> two = cache.Get("fresh");
    // Each Get of a never-keep name loads a new object, and nothing is kept in the entries.
    EXPECT_NE(one, two);
    EXPECT_EQ(cache.loads.size(), 2u);
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST(ResourceCache, KeepingAllHoldsNeverKeepNamesUntilItEnds)
{
    CountingCache cache;
    cache.AddNeverKeep("fresh");
    // While KeepAll is on, never-keep names are kept like any other name.
    cache.KeepAll(true);
    core::ptr<Thing> one = cache.Get("fresh");
    EXPECT_EQ(cache.Get("fresh"), one);
    cache.Get("a");
    cache.KeepAll(false);
    // Only the never-keep names go; what holds them keeps them.
    ASSERT_EQ(cache.GetEntries().size(), 1u);
    EXPECT_EQ(cache.GetEntries().begin()->first, "a");
    // A count of 1 means the cache has let go of it and only one still holds it.
    EXPECT_EQ(one.use_count(), 1);
    // Once keeping ends, the next Get loads a new object.
    EXPECT_NE(cache.Get("fresh"), one);
    EXPECT_EQ(cache.loads, (std::vector<std::string>{"fresh", "a", "fresh"}));
}

TEST(ResourceCache, ClearReleasesEntriesAndLoadsAgain)
{
    CountingCache cache;
    cache.AddNeverKeep("fresh");
    core::ptr<Thing> kept = cache.Get("a");
    cache.Get("missing");
    cache.Clear();
    EXPECT_TRUE(cache.GetEntries().empty());
    // Clear releases the cache's handles; kept stays alive only through the test's own handle.
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_NE(cache.Get("a"), kept);
    cache.Get("missing");
    // Both the success and the remembered failure are loaded again after Clear.
    EXPECT_EQ(cache.loads, (std::vector<std::string>{"a", "missing", "a", "missing"}));
    // Clear empties the entries but keeps the never-keep list.
    EXPECT_TRUE(cache.IsNeverKeep("fresh"));
}

} // namespace
