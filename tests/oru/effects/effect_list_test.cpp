/*
 * Tests EffectList, the handle helpers and EffectLayer with instrumented Probe effects. The Probe
 * counts starts, updates and draws and can run callbacks. Add starts an effect, Update updates
 * each entry and then drops those no longer alive while keeping the others in order, and an entry
 * appended during the walk is reached in the same pass. EffectLayer tests swap in a fake mouse
 * through the Mouse singleton so that the layer's mouse effect follows a chosen pointer position.
 * The fake is torn down after each test.
 */
#include "oru/effects/effect_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/effects/effect_layer.h"
#include "oru/input/mouse.h"
#include "tests/oru/effects/effect_probe.h"
#include "tests/support/log_capture.h"

namespace {

using effect_test::Probe;
using effects::Effect;
using effects::EffectLayer;
using effects::EffectList;

// Builds a Probe that has not yet started. When a trail is given, each update appends the probe's
// name to it, which records the order of the walk.
core::ptr<Effect> RunningProbe(const std::string& name = "", std::vector<std::string>* trail = nullptr)
{
    auto* probe = new Probe();
    probe->name = name;
    if (trail != nullptr)
        probe->onUpdate = [trail](Probe& p) { trail->push_back(p.name); };
    return core::ptr<Effect>(probe);
}

// This is a reference dynamic_cast, so it throws std::bad_cast rather than returning null if the
// effect is not a Probe.
Probe& AsProbe(const core::ptr<Effect>& effect)
{
    return dynamic_cast<Probe&>(*effect);
}

TEST(EffectList, AnEmptyListUpdatesAndDrawsNothing)
{
    EffectList list;
    list.Update();
    list.Draw();
    EXPECT_EQ(list.Count(), 0u);
    // A new list is not silent.
    EXPECT_FALSE(list.IsSilent());
}

TEST(EffectList, AddStartsTheEffectAndHandsBackAHandle)
{
    EffectList list;
    core::ptr<Effect> probe = RunningProbe();
    core::ptr<Effect> held = list.Add(probe);
    EXPECT_EQ(held.get(), probe.get());
    // Add started the probe once.
    EXPECT_EQ(AsProbe(probe).starts, 1);
    EXPECT_EQ(list.Count(), 1u);
    list.Draw();
    EXPECT_EQ(AsProbe(probe).draws, 1);

    list.Add(core::ptr<Effect>());  // an empty handle is ignored
    EXPECT_EQ(list.Count(), 1u);
}

TEST(EffectList, AnEffectThatIsNotAliveIsUpdatedOnceAndDropped)
{
    EffectList list;
    // A plain Effect with no children is not alive from the start.
    core::ptr<Effect> empty(new Effect());
    list.AddEffect(empty);
    EXPECT_EQ(list.Count(), 1u);
    list.Update();
    EXPECT_EQ(list.Count(), 0u);
    // A use count of 1 means only the test's own handle remains.
    EXPECT_EQ(empty.use_count(), 1);  // the list let go of it
}

TEST(EffectList, DeadEntriesLeaveAndSurvivorsKeepTheirOrder)
{
    EffectList list;
    std::vector<std::string> trail;
    std::vector<core::ptr<Effect>> probes;
    for (const char* name : {"a", "b", "c", "d"})
        probes.push_back(list.Add(RunningProbe(name, &trail)));
    // Stopped probes are still updated in the next pass and leave only after it.
    effects::StopEffect(probes[1]);
    effects::StopEffect(probes[3]);
    list.Update();
    EXPECT_EQ(trail, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Count(), 2u);
    trail.clear();
    list.Update();
    EXPECT_EQ(trail, (std::vector<std::string>{"a", "c"}));
}

TEST(EffectList, TheSameEffectAddedTwiceIsHeldTwiceAndLeavesOnce)
{
    EffectList list;
    core::ptr<Effect> probe = RunningProbe();
    list.Add(probe);
    list.Add(probe);
    // Each Add starts the effect again, and each Update reaches it once per entry.
    EXPECT_EQ(AsProbe(probe).starts, 2);
    list.Update();
    EXPECT_EQ(AsProbe(probe).updates, 2);
    probe->Stop();
    list.Update();
    EXPECT_EQ(list.Count(), 0u);
    // Both entries leave in the same pass once the effect is stopped.
    EXPECT_EQ(probe.use_count(), 1);
}

TEST(EffectList, AnEffectAppendedDuringTheWalkIsUpdatedInTheSamePass)
{
    EffectList list;
    std::vector<std::string> trail;
    core::ptr<Effect> late = RunningProbe("late", &trail);
    core::ptr<Effect> first = RunningProbe("first", &trail);
    // The late probe is added only on the first update, so the second pass does not append it
    // again.
    AsProbe(first).onUpdate = [&](Probe& p) {
        trail.push_back(p.name);
        if (p.updates == 1)
            list.Add(late);
    };
    list.Add(first);
    list.Add(RunningProbe("second", &trail));
    list.Update();
    // The late probe is updated after the others in that same pass.
    EXPECT_EQ(trail, (std::vector<std::string>{"first", "second", "late"}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(EffectList, AnEffectDroppedByTheListIsDestroyedWhenNothingElseHoldsIt)
{
    EffectList list;
    bool destroyed = false;
    {
        core::ptr<Effect> probe = RunningProbe();
        AsProbe(probe).onDestroy = [&] { destroyed = true; };
        list.Add(probe)->Stop();
    }
    // Here the list holds the last handle, so the probe lives on after leaving the scope.
    EXPECT_FALSE(destroyed);
    list.Update();
    EXPECT_TRUE(destroyed);
}

TEST(EffectList, SilentListsSkipSounds)
{
    EffectList list;
    list.SetSilent(true);
    auto doc = effect_test::ParseXml("<effect><sound/><probe/></effect>");
    // Registration must come before the Effect is built from the document, or the probe element
    // could not be made into a Probe.
    effect_test::RegisterProbe();
    core::ptr<Effect> tree(new Effect(doc->RootElement()));
    list.Add(tree);
    // The sound child is never started because the list is silent. The probe beside it starts as
    // usual.
    EXPECT_FALSE(tree->GetChildren()[0]->IsRunning());
    EXPECT_TRUE(tree->GetChildren()[1]->IsRunning());
}

TEST(EffectHandles, EmptyHandlesAreHarmless)
{
    core::ptr<Effect> none;
    // Each helper accepts an empty handle without failing, and an empty handle is never alive.
    effects::SetEffectPosition(none, math::Vector2(1, 2));
    effects::StopEffect(none);
    EXPECT_FALSE(effects::IsEffectAlive(none));

    core::ptr<Effect> first = RunningProbe();
    first->Start(false);
    EXPECT_TRUE(effects::IsEffectAlive(first));
    effects::SetEffectPosition(first, math::Vector2(1, 2));
    EXPECT_EQ(first->GetPosition(), math::Vector2(1, 2));

    core::ptr<Effect> held = first;
    core::ptr<Effect> next = RunningProbe();
    // StopAndAssign stops the effect the handle held and then points the handle at the new one.
    effects::StopAndAssign(held, next);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(held.get(), next.get());
    effects::StopAndAssign(held, core::ptr<Effect>());
    EXPECT_FALSE(held);
}

// The pointer as the mouse service reports it.
class PointerAt : public input::IMouse
{
public:
    void Update() override {}
    int GetX() override { return int(where.x); }
    int GetY() override { return int(where.y); }
    math::Vector2 GetPosition() override { return where; }
    bool IsButtonDown(int) override { return false; }
    void SetPosition(int x, int y) override { where = math::Vector2(float(x), float(y)); }
    math::Vector2 where;
};

class EffectLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pointer = new PointerAt();
        pointer->where = math::Vector2(100, 200);
        // The Mouse facade takes ownership of the fake. TearDown destroys the singleton so that
        // each test starts with a new one.
        core::Singleton<input::Mouse>::Instance()->SetImplementation(pointer);
    }
    void TearDown() override { core::Singleton<input::Mouse>::Destroy(); }

    PointerAt* pointer = nullptr;  // owned by the mouse facade
    EffectLayer layer;
};

TEST_F(EffectLayerTest, TheMouseEffectStartsBeforeItMovesAndThenFollowsThePointer)
{
    test_support::LogCapture log;
    math::Vector2 seenAtStart(-1, -1);
    struct StartSpy : Probe
    {
        math::Vector2* seen;
        explicit StartSpy(math::Vector2* s) : seen(s) {}
        // Records the position at the moment of start, which shows whether the layer moves the
        // effect before or after starting it.
        void OnStart() override { *seen = position; }
    };
    core::ptr<Effect> spy(new StartSpy(&seenAtStart));
    spy->SetPosition(math::Vector2(5, 5));
    layer.StartMouseEffect(spy);
    // At start the effect still held its own position, (5, 5). It was moved to the pointer only
    // afterwards.
    EXPECT_EQ(seenAtStart, math::Vector2(5, 5));
    EXPECT_EQ(spy->GetPosition(), math::Vector2(100, 200));
    EXPECT_TRUE(spy->IsRunning());
    EXPECT_EQ(layer.GetMouseEffect().get(), spy.get());
    // The log text is matched exactly as the layer writes it.
    EXPECT_TRUE(log.Contains("STTARTING MOUSE EFFECT"));

    pointer->where = math::Vector2(300, 50);
    layer.UpdateWithMouse();
    EXPECT_EQ(spy->GetPosition(), math::Vector2(300, 50));
    // UpdateWithMouse moves the effect to the pointer and then updates it once.
    EXPECT_EQ(AsProbe(spy).updates, 1);
}

TEST_F(EffectLayerTest, ASecondMouseEffectStopsTheFirstWhichStaysUntilItDies)
{
    core::ptr<Effect> first = RunningProbe("first");
    core::ptr<Effect> second = RunningProbe("second");
    layer.StartMouseEffect(first);
    layer.StartMouseEffect(second);
    // Starting a second mouse effect stops the first. Both are counted until the next update drops
    // the first.
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(layer.Count(), 2u);

    pointer->where = math::Vector2(7, 8);
    layer.UpdateWithMouse();
    EXPECT_EQ(second->GetPosition(), math::Vector2(7, 8));
    // Only the current mouse effect follows the pointer. The stopped one keeps its last position.
    EXPECT_EQ(first->GetPosition(), math::Vector2(100, 200));
    EXPECT_EQ(layer.Count(), 1u);  // the stopped one is gone now
}

TEST_F(EffectLayerTest, StopMouseEffectStopsButKeepsFollowing)
{
    test_support::LogCapture log;
    layer.StopMouseEffect();  // none held: only the log line
    EXPECT_TRUE(log.Contains("STOPPING MOUSE EFFECT"));
    EXPECT_EQ(layer.Count(), 0u);

    // A container whose child outlives the stop keeps following the pointer.
    auto* container = new Effect();
    auto* child = new Probe();
    container->AddChild(child);
    core::ptr<Effect> tree(container);
    layer.StartMouseEffect(tree);
    layer.StopMouseEffect();
    // Stopping leaves the tree held as the mouse effect, so it keeps following the pointer.
    EXPECT_FALSE(tree->IsRunning());
    EXPECT_EQ(layer.GetMouseEffect().get(), tree.get());
    child->SetRunning(true);
    pointer->where = math::Vector2(1, 1);
    layer.UpdateWithMouse();
    // The new pointer position reaches the running child through its container.
    EXPECT_EQ(child->GetPosition(), math::Vector2(1, 1));
}

TEST_F(EffectLayerTest, ReplaceEffectStopsTheCallersEffectAndAddsTheNewOne)
{
    core::ptr<Effect> old = layer.Add(RunningProbe("old"));
    core::ptr<Effect> holder = old;
    core::ptr<Effect> next = RunningProbe("next");
    layer.ReplaceEffect(next, &holder);
    // The effect in the holder is stopped but stays in the layer until an update drops it. That is
    // why the count is 2.
    EXPECT_FALSE(old->IsRunning());
    EXPECT_EQ(holder.get(), next.get());
    EXPECT_TRUE(next->IsRunning());
    EXPECT_EQ(layer.Count(), 2u);

    // With no holder, ReplaceEffect only adds the new effect.
    layer.ReplaceEffect(RunningProbe(), nullptr);
    EXPECT_EQ(layer.Count(), 3u);
}

TEST(EffectLayerInstance, IsOneGlobalLayer)
{
    // Each call returns the same layer.
    EXPECT_EQ(EffectLayer::Instance(), EffectLayer::Instance());
}

} // namespace
