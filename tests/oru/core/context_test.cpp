/*
 * Tests the observer list and the process-wide context. ObserverList is checked for notification
 * order, for removing only the first equal entry, and for listeners that add or remove entries
 * while a walk, or a walk nested inside it, is running. Context is checked for Get on absent names
 * and for Set, which notifies every listener of a name each time. Context::Link is checked for
 * binding by name or by an XML attribute, for writing through to the context, and for links
 * destroyed or rebound during notification. Tests remove their local listeners before returning,
 * because the context outlives them.
 */
#include "oru/core/context.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/singleton.h"

namespace {

core::Context* TheContext()
{
    return core::Singleton<core::Context>::Instance();
}

// A listener that records its name in a shared journal and may run an
// action while it is being notified.
class Listener : public core::Observer {
public:
    Listener(std::string name, std::vector<std::string>* journal)
        : name_(std::move(name)), journal_(journal)
    {
    }
    // Records the name first, so the journal shows this listener was reached even if its action
    // then changes the list.
    void Notify() override
    {
        journal_->push_back(name_);
        if (action)
            action();
    }
    // An optional hook run on each notification; the tests use it to change the list or destroy
    // objects in the middle of a walk.
    std::function<void()> action;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

// A link that records the value it holds after each notification.
class RecordingLink : public core::Context::Link {
public:
    using core::Context::Link::Link;
    // The base Notify runs before GetValue is read, so what is recorded is the value the link
    // holds after its own handling.
    void Notify() override
    {
        core::Context::Link::Notify();
        seen.push_back(GetValue().ToString());
    }
    std::vector<std::string> seen;
};

using Journal = std::vector<std::string>;

std::string Text(const char* text)
{
    return std::string(text);
}

// Add a, b, a gives [a, b, a]. Remove(a) drops only the first a, giving [b, a]. Remove(b) gives
// [a], the second Remove(b) finds nothing, and Add(b) gives [a, b]. So Notify calls a then b, and
// the count is 2.
TEST(ObserverList, NotifiesInRegistrationOrderAndRemovesTheFirstEqualEntry)
{
    Journal journal;
    Listener a("a", &journal), b("b", &journal);
    core::ObserverList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.Remove(&a);
    list.Remove(&b);
    list.Remove(&b); // not there any more: nothing happens
    list.Add(&b);
    list.Notify();
    EXPECT_EQ(journal, (Journal{"a", "b"}));
    EXPECT_EQ(list.Count(), 2u);
}

// Listeners that change the list while it is being walked.
TEST(ObserverList, ListenersMayChangeTheListWhileNotified)
{
    // arrange installs actions on the four listeners. first_walk is the journal expected from the
    // walk in which those actions run, and second_walk the journal from the walk after it.
    struct Case {
        const char* what;
        std::function<void(core::ObserverList&, Listener&, Listener&, Listener&, Listener&)> arrange;
        Journal first_walk;
        Journal second_walk;
    };
    const Case cases[] = {
        {"b removes itself",
         [](core::ObserverList& list, Listener&, Listener& b, Listener&, Listener&) {
             b.action = [&list, &b] { list.Remove(&b); };
         },
         {"a", "b", "c"}, {"a", "c"}},
        {"a removes c before its turn",
         [](core::ObserverList& list, Listener& a, Listener&, Listener& c, Listener&) {
             // c is removed before the walk reaches it, so it is skipped in this same walk and not
             // only in later ones.
             a.action = [&list, &c] { list.Remove(&c); };
         },
         {"a", "b"}, {"a", "b"}},
        {"c removes a after its turn",
         [](core::ObserverList& list, Listener& a, Listener&, Listener& c, Listener&) {
             c.action = [&list, &a] { list.Remove(&a); };
         },
         {"a", "b", "c"}, {"b", "c"}},
        {"a removes itself and b",
         [](core::ObserverList& list, Listener& a, Listener& b, Listener&, Listener&) {
             // Removing the current entry and the one after it: the walk moves straight on to c.
             a.action = [&list, &a, &b] {
                 list.Remove(&a);
                 list.Remove(&b);
             };
         },
         {"a", "c"}, {"c"}},
        {"b adds d once, which is notified in the same walk",
         [](core::ObserverList& list, Listener&, Listener& b, Listener&, Listener& d) {
             b.action = [&list, &b, &d] {
                 list.Add(&d);
                 // The action clears itself, so d is added only once. d is appended during the
                 // walk and still reached in that walk.
                 b.action = nullptr;
             };
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        Listener la("a", &journal), lb("b", &journal), lc("c", &journal), ld("d", &journal);
        core::ObserverList list;
        list.Add(&la);
        list.Add(&lb);
        list.Add(&lc);
        c.arrange(list, la, lb, lc, ld);
        list.Notify();
        EXPECT_EQ(journal, c.first_walk) << c.what;
        journal.clear();
        list.Notify();
        EXPECT_EQ(journal, c.second_walk) << c.what;
    }
}

// Journal trace: the outer walk calls a, whose action runs an inner walk of a, b. Inside that walk
// b removes c, so it ends. The outer walk then goes on to b, whose second Remove(c) finds nothing,
// and c is skipped there too.
TEST(ObserverList, ARemovalInsideANestedWalkHoldsForTheOuterWalk)
{
    Journal journal;
    core::ObserverList list;
    Listener a("a", &journal), b("b", &journal), c("c", &journal);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // a walks the list again; inside that walk b removes c.
    a.action = [&] {
        // Cleared before the nested Notify, so the inner call to a does not start yet another
        // walk.
        a.action = nullptr;
        list.Notify();
    };
    b.action = [&] { list.Remove(&c); };
    list.Notify();
    EXPECT_EQ(journal, (Journal{"a", "a", "b", "b"}));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(Context, GetOfAnAbsentNameIsUnset)
{
    EXPECT_EQ(TheContext()->Get("ctx_never_set").GetType(), Value::UNSET);
}

// Setting the same value twice notifies both listeners twice, and a Set of another name notifies
// neither.
TEST(Context, EverySetNotifiesEveryListenerAlsoWithoutChange)
{
    Journal journal;
    Listener a("a", &journal), b("b", &journal);
    TheContext()->AddListener("ctx_twice", &a);
    TheContext()->AddListener("ctx_twice", &b);
    TheContext()->Set("ctx_twice", Value(3));
    TheContext()->Set("ctx_twice", Value(3));
    TheContext()->Set("ctx_other", Value(3));
    EXPECT_EQ(journal, (Journal{"a", "b", "a", "b"}));
    EXPECT_EQ(TheContext()->Get("ctx_twice"), Value(3));
    TheContext()->RemoveListener("ctx_twice", &a);
    TheContext()->RemoveListener("ctx_twice", &b);
    // Removing a listener from a name that has no list of listeners is expected to do nothing.
    TheContext()->RemoveListener("ctx_no_list", &b);
}

TEST(ContextLink, BindingCreatesTheNameAndNotifiesTheLinksBefore)
{
    // The name must not exist yet, whatever ran before in the process.
    core::Singleton<core::Context>::Destroy();
    RecordingLink first("ctx_bind");
    EXPECT_TRUE(first.IsBound());
    EXPECT_EQ(first.GetValue().GetType(), Value::UNSET);

    TheContext()->Set("ctx_bind", Value(Text("x")));
    first.seen.clear();
    // Binding a second link to the name notifies the links already bound with the current value,
    // but not the new link itself.
    RecordingLink second("ctx_bind");
    EXPECT_EQ(first.seen, (Journal{"x"})); // told, with the unchanged value
    EXPECT_TRUE(second.seen.empty());      // registered after that
    EXPECT_EQ(second.GetValue(), Value(Text("x")));
}

TEST(ContextLink, SetValueReachesEveryLinkOfTheName)
{
    RecordingLink a("ctx_write"), b("ctx_write");
    a.seen.clear();
    // The write goes through the context, so every link of the name, the writer included, sees 7
    // and is notified.
    b.SetValue(Value(7));
    EXPECT_EQ(a.GetValue(), Value(7));
    EXPECT_EQ(b.GetValue(), Value(7));
    EXPECT_EQ(b.seen.back(), "7"); // the writer is notified too
    EXPECT_EQ(TheContext()->Get("ctx_write"), Value(7));
}

TEST(ContextLink, XmlElementBindsThroughValueKey)
{
    TiXmlElement bound("text");
    bound.SetAttribute("value_key", "ctx_xml");
    TheContext()->Set("ctx_xml", Value(Text("shown")));
    // The key is read from the element's "value_key" attribute; without that attribute the link is
    // left unbound.
    core::Context::Link link(&bound);
    EXPECT_TRUE(link.IsBound());
    EXPECT_EQ(link.GetKey(), "ctx_xml");
    EXPECT_EQ(link.GetValue(), Value(Text("shown")));

    TiXmlElement plain("text");
    core::Context::Link loose(&plain);
    EXPECT_FALSE(loose.IsBound());
    // An unbound link keeps the value for itself and writes nothing to the context, not even under
    // an empty name.
    loose.SetValue(Value(5));
    EXPECT_EQ(loose.GetValue(), Value(5));
    EXPECT_EQ(TheContext()->Get("").GetType(), Value::UNSET);
}

TEST(ContextLink, DestroyedOrReboundLinksHearNoMore)
{
    Journal journal;
    Listener before("before", &journal), after("after", &journal);
    TheContext()->AddListener("ctx_gone", &before);
    auto link = std::make_unique<RecordingLink>("ctx_gone");
    TheContext()->AddListener("ctx_gone", &after);
    RecordingLink moving("ctx_gone");

    // Destroying one link and rebinding another takes both off "ctx_gone", while the listeners
    // registered before and after them remain, in their order.
    link.reset();
    moving.Bind("ctx_elsewhere");
    moving.seen.clear();
    journal.clear();
    TheContext()->Set("ctx_gone", Value(1));
    EXPECT_EQ(journal, (Journal{"before", "after"}));
    EXPECT_TRUE(moving.seen.empty());
    TheContext()->Set("ctx_elsewhere", Value(2));
    EXPECT_EQ(moving.seen, (Journal{"2"}));

    TheContext()->RemoveListener("ctx_gone", &before);
    TheContext()->RemoveListener("ctx_gone", &after);
}

// killer destroys doomed, which was registered before it, and later, which was registered after
// it. The Set must skip later and still reach survivor.
TEST(ContextLink, ALinkDestroyedByAnotherListenerDuringASetIsSkipped)
{
    Journal journal;
    auto doomed = std::make_unique<RecordingLink>("ctx_doomed");
    Listener killer("killer", &journal);
    // The killer destroys one link it follows and one that follows it.
    TheContext()->AddListener("ctx_doomed", &killer);
    auto later = std::make_unique<RecordingLink>("ctx_doomed");
    RecordingLink survivor("ctx_doomed");
    killer.action = [&] {
        doomed.reset();
        later.reset();
    };
    survivor.seen.clear();
    journal.clear();
    TheContext()->Set("ctx_doomed", Value(9));
    EXPECT_EQ(journal, (Journal{"killer"}));
    EXPECT_EQ(survivor.seen, (Journal{"9"}));
    TheContext()->RemoveListener("ctx_doomed", &killer);
}

TEST(ContextLink, ALinkMayDestroyItselfWhileNotified)
{
    struct SelfDestroying : core::Context::Link {
        using core::Context::Link::Link;
        // Resets the unique_ptr that owns this link, so the object is destroyed inside its own
        // notification; the walk must still go on to "after".
        void Notify() override
        {
            if (owner != nullptr)
                owner->reset();
        }
        std::unique_ptr<SelfDestroying>* owner = nullptr;
    };
    RecordingLink before("ctx_self");
    auto self = std::make_unique<SelfDestroying>("ctx_self");
    RecordingLink after("ctx_self");
    self->owner = &self;
    before.seen.clear();
    after.seen.clear();
    TheContext()->Set("ctx_self", Value(4));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(before.seen, (Journal{"4"}));
    EXPECT_EQ(after.seen, (Journal{"4"}));
}

} // namespace
