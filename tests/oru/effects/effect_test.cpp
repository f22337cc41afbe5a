/*
 * Checks the base effect tree through the probe kind: building children from XML or from an effect
 * file, starting normally or silently, stopping, placing, cloning with and without replacement
 * text, and dropping dead children during an update. Each fixture test registers "probe" first so
 * the factory can build it, and ProbeAt reads a direct child back as a probe. Most checks turn on
 * liveness: a container counts as alive only while it holds live children, and an update removes
 * the children that are not alive. The last test covers the push, set and pop order of the
 * transform stack.
 */
#include "oru/effects/effect.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/effects/factory.h"
#include "oru/effects/sound_effect.h"
#include "oru/effects/transform_stack.h"
#include "oru/math/matrix.h"
#include "tests/oru/effects/effect_probe.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using effect_test::ParseXml;
using effect_test::Probe;
using effects::Effect;

class EffectTreeTest : public ::testing::Test
{
protected:
    // RegisterProbe also runs RegisterEffects, so each test starts knowing the names that adds as
    // well as "probe".
    void SetUp() override { effect_test::RegisterProbe(); }

    static Probe* ProbeAt(const Effect& tree, size_t index)
    {
        // at() throws on a bad index, and dynamic_cast gives null when that child is not a probe,
        // which the tests check before use.
        return dynamic_cast<Probe*>(tree.GetChildren().at(index).get());
    }
};

TEST_F(EffectTreeTest, AContainerWithoutChildrenIsNotAlive)
{
    Effect empty;
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_EQ(empty.GetPosition(), math::Vector2(0, 0));
    empty.Start(false);
    EXPECT_TRUE(empty.IsRunning());
    EXPECT_FALSE(empty.IsAlive());
}

TEST_F(EffectTreeTest, LoadsChildrenThroughTheFactoryAndSkipsUnknownNames)
{
    // Only two of the four children are built: "Probe" fails because names match exactly,
    // "nothing" is not registered, and the nested effect comes in with its own probe. The probe's
    // missing y reads as 0.
    auto doc = ParseXml("<effect x='5' y='6'><probe x='1'/><Probe/><nothing/><effect><probe/></effect></effect>");
    Effect tree(doc->RootElement());
    EXPECT_EQ(tree.GetPosition(), math::Vector2(5, 6));
    ASSERT_EQ(tree.GetChildren().size(), 2u);
    ASSERT_NE(ProbeAt(tree, 0), nullptr);
    EXPECT_EQ(ProbeAt(tree, 0)->GetPosition(), math::Vector2(1, 0));
    EXPECT_EQ(tree.GetChildren()[0]->GetParent(), &tree);
    EXPECT_EQ(tree.GetChildren()[1]->GetChildren()[0]->GetRoot(), &tree);
    EXPECT_EQ(tree.GetRoot(), &tree);
}

TEST_F(EffectTreeTest, SilentStartSkipsSoundsAndEverythingBelowThem)
{
    // A sound root: nothing starts.
    auto soundDoc = ParseXml("<sound><probe/></sound>");
    effects::SoundEffect sound(soundDoc->RootElement());
    sound.Start(true);
    EXPECT_FALSE(sound.IsRunning());

    auto doc = ParseXml("<effect><sound/><probe/></effect>");
    Effect tree(doc->RootElement());
    // Silently started, the container runs, the sound child stays stopped, and the probe gets
    // exactly one OnStart.
    tree.Start(true);
    EXPECT_TRUE(tree.IsRunning());
    EXPECT_FALSE(tree.GetChildren()[0]->IsRunning());
    EXPECT_EQ(ProbeAt(tree, 1)->starts, 1);
    EXPECT_TRUE(ProbeAt(tree, 1)->IsRunning());

    // The update drops the sound, which never ran and so is not alive, leaving the probe at index
    // 0.
    tree.UpdateAt(10);
    ASSERT_EQ(tree.GetChildren().size(), 1u);
    EXPECT_NE(ProbeAt(tree, 0), nullptr);
    EXPECT_TRUE(tree.IsAlive());
}

TEST_F(EffectTreeTest, StopClearsRunningEverywhereAndTheTreeDiesAtItsNextUpdate)
{
    auto doc = ParseXml("<effect><effect><probe/></effect><probe/></effect>");
    Effect tree(doc->RootElement());
    tree.Start(false);
    tree.Stop();
    EXPECT_FALSE(tree.IsRunning());
    EXPECT_FALSE(tree.GetChildren()[0]->GetChildren()[0]->IsRunning());
    EXPECT_TRUE(tree.IsAlive());  // a container asks its children, not its flag
    // The update removes the stopped probes; the containers are then left with nothing alive, so
    // the whole tree reports dead.
    tree.UpdateAt(1);
    EXPECT_FALSE(tree.IsAlive());
}

TEST_F(EffectTreeTest, SetPositionPutsEveryNodeOnOnePoint)
{
    auto doc = ParseXml("<effect><probe x='3' y='4'><probe x='-7' y='9'/></probe><effect x='100'/></effect>");
    Effect tree(doc->RootElement());
    // SetPosition does not keep the children's own offsets: the probe at (3, 4), its child at (-7,
    // 9) and the container at x 100 all end at (20, 30).
    tree.SetPosition(math::Vector2(20, 30));
    EXPECT_EQ(tree.GetPosition(), math::Vector2(20, 30));
    EXPECT_EQ(tree.GetChildren()[0]->GetPosition(), math::Vector2(20, 30));
    EXPECT_EQ(tree.GetChildren()[0]->GetChildren()[0]->GetPosition(), math::Vector2(20, 30));
    EXPECT_EQ(tree.GetChildren()[1]->GetPosition(), math::Vector2(20, 30));
}

TEST_F(EffectTreeTest, CloneOfARunningTreeIsNotRunningAndKeepsPositions)
{
    auto doc = ParseXml("<effect x='1' y='2'><probe x='3' y='4' text='a'/><effect x='5'><probe/></effect></effect>");
    Effect tree(doc->RootElement());
    tree.Start(false);
    // The clone is built fresh: not running even though the source runs, with its own child
    // objects whose parent is the copy, and with each node's position copied.
    std::unique_ptr<Effect> copy(tree.Clone());
    EXPECT_FALSE(copy->IsRunning());
    EXPECT_EQ(copy->GetPosition(), math::Vector2(1, 2));
    ASSERT_EQ(copy->GetChildren().size(), 2u);
    EXPECT_NE(copy->GetChildren()[0].get(), tree.GetChildren()[0].get());
    EXPECT_EQ(copy->GetChildren()[0]->GetPosition(), math::Vector2(3, 4));
    EXPECT_EQ(copy->GetChildren()[0]->GetParent(), copy.get());
    EXPECT_FALSE(copy->GetChildren()[0]->IsRunning());
    EXPECT_EQ(copy->GetChildren()[1]->GetPosition(), math::Vector2(5, 0));
    EXPECT_EQ(copy->GetChildren()[1]->GetChildren().size(), 1u);
}

TEST_F(EffectTreeTest, CloneWithTextReachesLeavesThroughContainersOnly)
{
    // The probe passes the text on to its own children, like the affine
    // kind; a plain Clone below keeps the prototype's text.
    auto doc = ParseXml("<effect><effect><probe text='proto'><probe text='inner'/></probe></effect></effect>");
    Effect tree(doc->RootElement());
    // The text passes through both containers to the probe, whose Copy hands it on to its own
    // child through CloneChildrenWithText, so both probes read "+50".
    std::unique_ptr<Effect> withText(tree.CloneWithText("+50"));
    auto* leaf = dynamic_cast<Probe*>(withText->GetChildren()[0]->GetChildren()[0].get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text, "+50");
    EXPECT_EQ(dynamic_cast<Probe*>(leaf->GetChildren()[0].get())->text, "+50");

    std::unique_ptr<Effect> plain(tree.Clone());
    EXPECT_EQ(dynamic_cast<Probe*>(plain->GetChildren()[0]->GetChildren()[0].get())->text, "proto");
}

// A kind that clones but takes no text, like most drawing kinds.
class TextlessKind : public Effect
{
public:
    Effect* Clone() const override
    {
        auto* copy = new TextlessKind();
        // CloneChildren copies the children without any text, so below this kind a replacement
        // text goes no further.
        copy->CloneChildren(*this);
        return copy;
    }
};

TEST_F(EffectTreeTest, BelowAKindWithoutItsOwnCloneWithTextTheTextStops)
{
    auto doc = ParseXml("<effect><probe text='proto'/></effect>");
    Effect tree;
    auto* kind = new TextlessKind();
    kind->AddChild(new Effect(doc->RootElement()));
    tree.AddChild(kind);
    // The text reaches the TextlessKind, which has no CloneWithText of its own; the copy still has
    // that type, so its own Clone built it, and the probe two levels below keeps "proto".
    std::unique_ptr<Effect> copy(tree.CloneWithText("+10"));
    const Effect* clonedKind = copy->GetChildren().at(0).get();
    EXPECT_EQ(typeid(*clonedKind), typeid(TextlessKind));
    EXPECT_EQ(dynamic_cast<Probe*>(clonedKind->GetChildren()[0]->GetChildren()[0].get())->text, "proto");
}

TEST_F(EffectTreeTest, ChildrenDyingTogetherAreRemovedAndTheRestKeepOrder)
{
    auto doc = ParseXml("<effect><probe name='a'/><probe name='b'/><probe name='c'/><probe name='d'/></effect>");
    Effect tree(doc->RootElement());
    tree.Start(false);
    // Two non-adjacent probes stop running and so stop being alive; one update removes both.
    ProbeAt(tree, 0)->SetRunning(false);
    ProbeAt(tree, 2)->SetRunning(false);
    tree.UpdateAt(77);
    ASSERT_EQ(tree.GetChildren().size(), 2u);
    EXPECT_EQ(ProbeAt(tree, 0)->name, "b");
    EXPECT_EQ(ProbeAt(tree, 1)->name, "d");
    EXPECT_EQ(ProbeAt(tree, 1)->lastTime, 77u);
}

TEST_F(EffectTreeTest, AChildHeldElsewhereIsRemovedButNotDestroyed)
{
    // alive is shared by every probe in the program, so the test counts relative to its value now.
    const int before = Probe::alive;
    auto doc = ParseXml("<effect><probe/></effect>");
    Effect tree(doc->RootElement());
    core::ptr<Effect> held = tree.GetChildren()[0];
    tree.UpdateAt(1);  // never started: not alive
    EXPECT_TRUE(tree.GetChildren().empty());
    // The update dropped the child from the tree, but the second handle keeps the object, so the
    // count is still one higher.
    EXPECT_EQ(Probe::alive, before + 1);
    EXPECT_EQ(held->GetParent(), &tree);  // the link is never cleared
    held.reset();
    EXPECT_EQ(Probe::alive, before);
}

TEST_F(EffectTreeTest, AChildAddedDuringAnUpdateIsUpdatedInTheSameWalk)
{
    auto doc = ParseXml("<effect><probe/></effect>");
    Effect tree(doc->RootElement());
    tree.Start(false);
    Probe* added = nullptr;
    // The hook runs inside the tree's update walk and appends 64 running fillers and then the
    // probe to watch; the guard keeps that to one round.
    ProbeAt(tree, 0)->onUpdate = [&](Probe&) {
        if (added != nullptr)
            return;
        added = new Probe();
        added->SetRunning(true);
        // Many appends force the vector to grow while the walk runs.
        for (int i = 0; i < 64; ++i) {
            auto* filler = new Probe();
            filler->SetRunning(true);
            tree.AddChild(filler);
        }
        tree.AddChild(added);
    };
    tree.UpdateAt(5);
    ASSERT_NE(added, nullptr);
    // The probe appended last, after the vector had to grow, was still reached once in the same
    // walk; 1 + 64 + 1 gives 66 children, none removed since all run.
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(tree.GetChildren().size(), 66u);
}

TEST_F(EffectTreeTest, RunOnStartCallsOnStartWithoutRunning)
{
    auto doc = ParseXml("<effect><sound/><probe><probe/></probe></effect>");
    Effect tree(doc->RootElement());
    tree.RunOnStart();
    EXPECT_FALSE(tree.IsRunning());
    EXPECT_EQ(ProbeAt(tree, 1)->starts, 1);
    EXPECT_EQ(dynamic_cast<Probe*>(ProbeAt(tree, 1)->GetChildren()[0].get())->starts, 1);
}

TEST_F(EffectTreeTest, EffectFilesLoadTheChildrenOfTheirEffectRoot)
{
    test_support::ScratchFolder folder;
    // The files cover a good tree, malformed XML, a wrong root element and only unknown children;
    // a fifth path below is never written.
    folder.Put("data/effects/tree_ok.xml", "<?xml version='1.0'?><effect x='9' y='9'><probe/><unknown/><probe/></effect>");
    folder.Put("data/effects/tree_bad.xml", "<effect><probe></effect>");
    folder.Put("data/effects/tree_noroot.xml", "<sprite><probe/></sprite>");
    folder.Put("data/effects/tree_unknown.xml", "<effect><glitter/></effect>");
    test_support::LogCapture log;

    Effect ok("data/effects/tree_ok.xml");
    EXPECT_EQ(ok.GetChildren().size(), 2u);
    EXPECT_EQ(ok.GetPosition(), math::Vector2(0, 0));  // the root's attributes are not read

    Effect bad("data/effects/tree_bad.xml");
    EXPECT_FALSE(bad.IsAlive());
    // Reads the captured log afresh at each call, keeping only lines containing "Error", so each
    // count includes everything logged so far.
    auto errors = [&] {
        std::vector<std::string> found;
        for (const std::string& line : log.Lines())
            if (line.find("Error") != std::string::npos)
                found.push_back(line);
        return found;
    };
    ASSERT_EQ(errors().size(), 1u);
    // Only the malformed file logs an error, whose line starts with this prefix and the path;
    // rfind at position 0 tests for that prefix.
    EXPECT_EQ(errors()[0].rfind("Error loading effect: data/effects/tree_bad.xml : ", 0), 0u) << errors()[0];

    Effect noRoot("data/effects/tree_noroot.xml");
    Effect unknown("data/effects/tree_unknown.xml");
    Effect missing("data/effects/tree_missing.xml");
    EXPECT_FALSE(noRoot.IsAlive());
    EXPECT_FALSE(unknown.IsAlive());
    EXPECT_FALSE(missing.IsAlive());
    // The wrong root, the unknown child and the missing file each leave an empty, dead tree
    // without adding a line containing "Error".
    EXPECT_EQ(errors().size(), 1u);
}

TEST(TransformStack, PopRestoresWhatPushSavedAndAnEmptyPopDoesNothing)
{
    effects::TransformStack stack;
    EXPECT_EQ(stack.GetColor(), math::Color(1, 1, 1, 1));
    EXPECT_EQ(stack.GetMatrix(), math::Matrix::Identity);

    stack.Pop();  // nothing saved: harmless
    EXPECT_EQ(stack.GetMatrix(), math::Matrix::Identity);

    effects::TransformState moved;
    moved.matrix = math::Matrix::Translation(5, 6, 0);
    moved.color = math::Color(0.5f, 0, 0, 1);
    stack.Push();
    stack.Set(moved);
    EXPECT_EQ(stack.GetMatrix(), moved.matrix);
    stack.Push();
    stack.Set(effects::TransformState());  // replaces, no composition
    EXPECT_EQ(stack.GetMatrix(), math::Matrix::Identity);
    // Each Pop brings back what the matching Push saved: first the moved state, then the defaults,
    // leaving depth 0.
    stack.Pop();
    EXPECT_EQ(stack.GetColor(), moved.color);
    stack.Pop();
    EXPECT_EQ(stack.GetMatrix(), math::Matrix::Identity);
    EXPECT_EQ(stack.GetColor(), math::Color(1, 1, 1, 1));
    EXPECT_EQ(stack.Depth(), 0u);
}

} // namespace
