/*
 * Tests game::Sprite on the game clock: loading animations, child sprites and the rectangle from
 * XML, switching animations and falling back to the default, position and size, random shifts,
 * animation effects and sprite files. The fixture feeds the clock from a settable system timer and
 * destroys the clock singleton at both ends, so each test gets a fresh clock on the fake source.
 * Advance moves the timer and updates the clock, and sprites read that clock, so a test must
 * Advance before Update to make time pass.
 */
#include "oru/game/sprite.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/effects/effect.h"
#include "oru/render/affine_animation.h"
#include "tests/oru/effects/effect_probe.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

using effect_test::ParseXml;
using effect_test::Probe;
using game::Sprite;

// The game clock driven through the system timer it reads.
class SpriteClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect_test::RegisterProbe();
        // The lambda captures this, so TearDown must restore the previous source before the
        // fixture is gone.
        previous_ = core::SetRealTimeSource([this] { return timer_; });
        // Destroying the clock lets the next Instance build a fresh one that reads the fake
        // source.
        core::Singleton<core::Clock>::Destroy();
        // Creating and updating the clock now gives Now a value before any sprite is loaded.
        Advance(0);
    }
    void TearDown() override
    {
        core::Singleton<core::Clock>::Destroy();
        core::SetRealTimeSource(previous_);
    }
    // Moves the game clock on by the milliseconds; returns its time.
    uint32_t Advance(uint32_t ms)
    {
        timer_ += ms;
        core::Singleton<core::Clock>::Instance()->Update();
        return Now();
    }
    static uint32_t Now() { return core::Singleton<core::Clock>::Instance()->GetTime(); }

    static std::unique_ptr<Sprite> FromXml(const std::string& xml)
    {
        auto doc = ParseXml(xml);
        return std::make_unique<Sprite>(doc->RootElement());
    }

private:
    uint32_t timer_ = 100000;
    core::RealTimeSource previous_;
};

// Four animations at the top level, a child sprite with its own pop and child_only, and an unknown
// element that loading skips. The rectangle is 30 by 40 from 10,20, so right is 40 and bottom 60.
const char* const kBall =
    "<sprite x='10' y='20' w='30' h='40'>"
    " <animation name='idle' default='true' loop='true'><frame length='100'/><frame length='100'/></animation>"
    " <animation name='pop'><frame length='60'/><frame length='40'/></animation>"
    " <animation name='spin' loop='false'><frame length='10'/>"
    "  <affine loop='true'><key tm='0'/><key tm='500'/></affine></animation>"
    " <animation name='fade' loop='true'><frame length='700'/>"
    "  <affine loop='false'><key tm='0'/><key tm='300'/></affine></animation>"
    " <sprite x='1' y='2' w='3' h='4'><animation name='pop' loop='true'><frame/></animation>"
    "  <animation name='child_only' default='1'><frame/></animation></sprite>"
    " <unknown/>"
    "</sprite>";

TEST_F(SpriteClockTest, LoadsAnimationsChildrenAndRectangle)
{
    auto sprite = FromXml(kBall);
    EXPECT_EQ(sprite->GetRect().left, 10.0f);
    EXPECT_EQ(sprite->GetRect().bottom, 60.0f);
    EXPECT_EQ(sprite->GetAnimations().size(), 4u);
    EXPECT_EQ(sprite->GetAnimationName(), "idle");
    EXPECT_EQ(sprite->GetDefault().get(), sprite->GetCurrent().get());
    EXPECT_EQ(sprite->GetStart(), Now());
    ASSERT_EQ(sprite->GetChildren().size(), 1u);
    // The child's default is child_only, given as default='1'.
    EXPECT_EQ(sprite->GetChildren()[0]->GetAnimationName(), "child_only");
    EXPECT_EQ(sprite->GetShift(), 0);
}

TEST_F(SpriteClockTest, LoopingAndLengthFollowTheAffineAnimationWhenThereIsOne)
{
    auto sprite = FromXml(kBall);
    const struct {
        const char* name;
        bool looping;
        uint32_t length;
    } cases[] = {{"idle", true, 200}, {"pop", false, 100}, {"spin", true, 500}, {"fade", false, 700}};
    for (const auto& c : cases) {
        const auto& animation = sprite->GetAnimations().at(c.name);
        EXPECT_EQ(animation->IsLooping(), c.looping) << c.name;
        EXPECT_EQ(animation->GetLength(), c.length) << c.name;
    }
}

TEST_F(SpriteClockTest, ANonLoopingAnimationGivesWayToTheDefaultOnceItHasRunOut)
{
    auto sprite = FromXml(kBall);
    Advance(1000);
    // Switching restarts the start time at now and passes the name to the child, which has a pop
    // of its own.
    sprite->SetAnimation("pop");
    const uint32_t started = sprite->GetStart();
    EXPECT_EQ(started, Now());
    EXPECT_EQ(sprite->GetChildren()[0]->GetAnimationName(), "pop");

    Advance(100);
    sprite->Update();
    // At exactly 100 ms, pop's length, there is no switch; one more millisecond makes it the
    // default again with a new start.
    EXPECT_EQ(sprite->GetAnimationName(), "pop");  // not strictly more than its length yet
    Advance(1);
    sprite->Update(12345);  // the argument does not decide; the clock does
    EXPECT_EQ(sprite->GetAnimationName(), "idle");
    EXPECT_EQ(sprite->GetStart(), Now());

    // A looping animation plays on until the next switch.
    sprite->SetAnimation("idle");
    Advance(100000);
    sprite->Update();
    EXPECT_EQ(sprite->GetAnimationName(), "idle");
}

TEST_F(SpriteClockTest, ANonLoopingDefaultRestartsEachTimeItRunsOut)
{
    auto sprite = FromXml("<sprite><animation name='blink' default='yes'><frame length='50'/></animation></sprite>");
    const uint32_t first = sprite->GetStart();
    Advance(50);
    sprite->Update();
    // At exactly 50 ms the start is kept; at 51 the same default restarts.
    EXPECT_EQ(sprite->GetStart(), first);
    Advance(1);
    sprite->Update();
    EXPECT_EQ(sprite->GetStart(), Now());
    EXPECT_EQ(sprite->GetAnimationName(), "blink");
}

TEST_F(SpriteClockTest, UnknownNamesChangeNothingEvenInChildren)
{
    auto sprite = FromXml(kBall);
    sprite->SetAnimation("pop");
    // child_only exists only in the child, so neither the parent nor the child changes.
    sprite->SetAnimation("child_only");  // only the child has it
    EXPECT_EQ(sprite->GetAnimationName(), "pop");
    EXPECT_EQ(sprite->GetChildren()[0]->GetAnimationName(), "pop");
}

TEST_F(SpriteClockTest, WithoutADefaultTheSpriteNeverSwitchesByItself)
{
    auto sprite = FromXml("<sprite><animation name='a'><frame length='5'/></animation></sprite>");
    // With no default nothing is current after loading.
    EXPECT_FALSE(sprite->GetCurrent());
    sprite->SetAnimation("a");
    Advance(100);
    sprite->Update();
    EXPECT_EQ(sprite->GetAnimationName(), "a");
}

TEST_F(SpriteClockTest, DefaultsAndNamesakes)
{
    // Several defaults: the last is current and default.
    auto several = FromXml("<sprite><animation name='a' default='true'/><animation name='b' default='true'/>"
                           "<animation name='c'/></sprite>");
    // Both a and b claim default; the later one, b, is both current and default.
    EXPECT_EQ(several->GetAnimationName(), "b");
    EXPECT_EQ(several->GetDefault()->GetName(), "b");

    // A default replaced in the map by a namesake still plays until a switch.
    auto namesakes = FromXml("<sprite><animation name='a' default='true'><frame length='7'/></animation>"
                             "<animation name='a'><frame length='9'/></animation></sprite>");
    // The map keeps the later namesake, 9 ms long, while current stays the first, 7 ms long. A
    // clone keeps that current as its default, but SetAnimation looks the name up in the map and
    // gets the 9 ms one.
    EXPECT_EQ(namesakes->GetAnimations().size(), 1u);
    EXPECT_EQ(namesakes->GetCurrent()->GetLength(), 7u);
    EXPECT_EQ(namesakes->GetAnimations().at("a")->GetLength(), 9u);
    auto copy = namesakes->Clone();
    EXPECT_EQ(copy->GetCurrent()->GetLength(), 7u);
    EXPECT_EQ(copy->GetDefault().get(), copy->GetCurrent().get());
    namesakes->SetAnimation("a");
    EXPECT_EQ(namesakes->GetCurrent()->GetLength(), 9u);
}

TEST_F(SpriteClockTest, PositionMovesChildrenToTheSameCornerAndSizeOnlyTheParent)
{
    auto sprite = FromXml(kBall);
    // The rectangle keeps its 30 by 40 size: 100 + 30 = 130 and 200 + 40 = 240. The child moves to
    // the same corner and keeps its own 3 by 4.
    sprite->SetPosition(100, 200);
    EXPECT_EQ(sprite->GetRect().right, 130.0f);
    EXPECT_EQ(sprite->GetRect().bottom, 240.0f);
    const math::Rect child = sprite->GetChildren()[0]->GetRect();
    EXPECT_EQ(child.left, 100.0f);
    EXPECT_EQ(child.top, 200.0f);
    EXPECT_EQ(child.right, 103.0f);
    EXPECT_EQ(child.bottom, 204.0f);

    // A new size changes only the parent; the child's right stays 103.
    sprite->SetSize(math::Vector2(5, 6));
    EXPECT_EQ(sprite->GetRect().right, 105.0f);
    EXPECT_EQ(sprite->GetRect().bottom, 206.0f);
    EXPECT_EQ(sprite->GetChildren()[0]->GetRect().right, 103.0f);

    // The 5 by 6 size is kept, so a corner at 1 gives right 6.
    sprite->SetPosition(math::Vector2(1, 1));
    EXPECT_EQ(sprite->GetRect().right, 6.0f);
}

TEST_F(SpriteClockTest, MaxShiftGivesEveryLoadAndCloneItsOwnShift)
{
    auto shifted = FromXml("<sprite max_shift='300'><animation name='a' default='1' loop='1'><frame/></animation></sprite>");
    EXPECT_EQ(shifted->GetMaxShift(), 300);
    std::set<int32_t> seen;
    // Every clone draws its shift within 0 to 300 and keeps the maximum; over 40 clones more than
    // one value is expected.
    for (int i = 0; i < 40; ++i) {
        auto copy = shifted->Clone();
        EXPECT_GE(copy->GetShift(), 0);
        EXPECT_LE(copy->GetShift(), 300);
        EXPECT_EQ(copy->GetMaxShift(), 300);
        seen.insert(copy->GetShift());
    }
    EXPECT_GT(seen.size(), 1u);  // clones do not animate in step

    // A max_shift of 0 and no max_shift both give shift 0, for the load and for its clone.
    for (const char* xml : {"<sprite max_shift='0'/>", "<sprite/>"}) {
        auto still = FromXml(xml);
        EXPECT_EQ(still->GetShift(), 0) << xml;
        EXPECT_EQ(still->Clone()->GetShift(), 0) << xml;
    }
}

// The under effect carries x='3', each probe has a name to tell it apart, and the child sprite has
// no size, so its rectangle is empty.
const char* const kWithEffects =
    "<sprite w='10' h='10'>"
    " <animation name='a' default='true' loop='true'><frame length='10'/>"
    "  <affine loop='true'><key tm='0'/><key tm='100'/></affine>"
    "  <under_effect x='3'><probe name='under'/></under_effect>"
    "  <over_effect><probe name='over'/></over_effect></animation>"
    " <sprite><animation name='a' default='true'><frame/><over_effect><probe name='child'/></over_effect>"
    " </animation></sprite>"
    "</sprite>";

Probe* EffectProbe(const core::ptr<effects::Effect>& effect)
{
    // The probe is the first child of the animation's under or over effect; a null effect gives
    // null.
    return effect ? dynamic_cast<Probe*>(effect->GetChildren().at(0).get()) : nullptr;
}

TEST_F(SpriteClockTest, EffectsStartAtLoadAndClonesCopyThemUnstarted)
{
    auto sprite = FromXml(kWithEffects);
    const auto& animation = sprite->GetCurrent();
    Probe* under = EffectProbe(animation->GetUnderEffect());
    ASSERT_NE(under, nullptr);
    // Loading starts the under effect once, at its own offset 3,0 before any position is set.
    EXPECT_EQ(under->starts, 1);
    EXPECT_TRUE(animation->GetUnderEffect()->IsRunning());
    EXPECT_EQ(animation->GetUnderEffect()->GetPosition(), math::Vector2(3, 0));

    sprite->SetPosition(50, 60);
    auto copy = sprite->Clone();
    const auto& cloned = copy->GetCurrent();
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned.get(), animation.get());
    EXPECT_EQ(copy->GetDefault().get(), cloned.get());
    EXPECT_EQ(copy->GetAnimations().at("a").get(), cloned.get());
    // A clone shares the affine but copies the effects unstarted and copies the child sprite; its
    // start is the clone time.
    EXPECT_EQ(cloned->GetAffine().get(), animation->GetAffine().get());  // shared
    EXPECT_NE(cloned->GetUnderEffect().get(), animation->GetUnderEffect().get());
    EXPECT_FALSE(cloned->GetUnderEffect()->IsRunning());
    EXPECT_EQ(EffectProbe(cloned->GetUnderEffect())->name, "under");
    EXPECT_EQ(copy->GetRect().left, 50.0f);
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    EXPECT_NE(copy->GetChildren()[0].get(), sprite->GetChildren()[0].get());
    EXPECT_EQ(copy->GetStart(), Now());
}

TEST_F(SpriteClockTest, DrawingUpdatesEffectsAtTheCentreUntilTheyAreDisabled)
{
    auto sprite = FromXml(kWithEffects);
    sprite->SetPosition(100, 100);
    Probe* under = EffectProbe(sprite->GetCurrent()->GetUnderEffect());
    Probe* over = EffectProbe(sprite->GetCurrent()->GetOverEffect());
    Probe* child = EffectProbe(sprite->GetChildren()[0]->GetCurrent()->GetOverEffect());
    std::vector<std::string> order;
    for (Probe* p : {under, over, child})
        p->onDraw = [&order](Probe& self) { order.push_back(self.name); };

    // Effects draw in the order under, over, then the child's.
    sprite->Draw();  // no renderer: the effects still run
    EXPECT_EQ(order, (std::vector<std::string>{"under", "over", "child"}));
    // Drawing puts the under effect at the centre of the 10 by 10 rectangle at 100,100, that is
    // 105,105, not at its x offset of 3, and updates it at the clock's time.
    EXPECT_EQ(under->GetPosition(), math::Vector2(105, 105));
    EXPECT_EQ(under->lastTime, Now());
    // The child has no size, so its centre is its corner, 100,100.
    EXPECT_EQ(child->GetPosition(), math::Vector2(100, 100));  // the child's own empty rectangle

    // Disabling skips the parent's effects, which are not updated, while the child's still draw;
    // the flag is copied into clones.
    sprite->DisableEffects(true);
    order.clear();
    sprite->Draw();
    EXPECT_EQ(order, std::vector<std::string>{"child"});
    EXPECT_EQ(under->updates, 1);
    EXPECT_TRUE(sprite->GetCurrent()->GetEffectsDisabled());
    EXPECT_TRUE(sprite->Clone()->GetCurrent()->GetEffectsDisabled());

    sprite->DisableEffects(false);
    sprite->Draw();
    // Re-enabling resumes updates, bringing the count to 2.
    EXPECT_EQ(under->updates, 2);
}

TEST_F(SpriteClockTest, SpriteFilesAndTheirFailures)
{
    test_support::ScratchFolder folder;
    folder.Put("data/sprites/sprite_ok.xml", kBall);
    // One file with an unclosed animation, one whose root is not a sprite, and one never written;
    // each should load empty.
    folder.Put("data/sprites/sprite_bad.xml", "<sprite><animation></sprite>");
    folder.Put("data/sprites/sprite_noroot.xml", "<effect/>");
    test_support::LogCapture log;

    Sprite ok("data/sprites/sprite_ok.xml");
    EXPECT_EQ(ok.GetAnimations().size(), 4u);
    EXPECT_EQ(ok.GetRect().right, 40.0f);

    Sprite bad("data/sprites/sprite_bad.xml");
    Sprite noRoot("data/sprites/sprite_noroot.xml");
    Sprite missing("data/sprites/sprite_missing.xml");
    for (const Sprite* empty : {&bad, &noRoot, &missing}) {
        EXPECT_TRUE(empty->GetAnimations().empty());
        EXPECT_TRUE(empty->GetChildren().empty());
    }
    int errors = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("Error") == std::string::npos)
            continue;
        ++errors;
        // rfind at position 0 returns 0 only when the line begins with the prefix.
        EXPECT_EQ(line.rfind("Error loading sprite: data/sprites/sprite_bad.xml : ", 0), 0u) << line;
    }
    // Only the malformed file logs an error line; the wrong root and the missing file log none.
    EXPECT_EQ(errors, 1);
}

TEST_F(SpriteClockTest, NestingDeeperThan32LevelsIsRefused)
{
    std::string xml;
    // Forty nested sprites, more than the limit; following the first child down, the count must
    // stop at kMaxDepth and the refusal must be logged.
    for (int i = 0; i < 40; ++i)
        xml += "<sprite>";
    for (int i = 0; i < 40; ++i)
        xml += "</sprite>";
    test_support::LogCapture log;
    auto sprite = FromXml(xml);
    int depth = 0;
    for (const Sprite* s = sprite.get(); !s->GetChildren().empty(); s = s->GetChildren()[0].get())
        ++depth;
    EXPECT_EQ(depth, Sprite::kMaxDepth);
    EXPECT_TRUE(log.ContainsText("nested deeper than 32"));
}

} // namespace
