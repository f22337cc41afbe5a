// Sprite effects: clones share one sprite, so they show the same frame,
// each at its own place; without a file nothing is drawn.
#include "oru/effects/sprite_effect.h"

#include <gtest/gtest.h>

#include "oru/effects/effect_list.h"
#include "oru/game/sprite.h"
#include "tests/oru/effects/kinds_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"

namespace kinds_test {
namespace {

// Fixture that adds the kinds fixture's setup plus a scratch folder; each test can put further
// sprite files into the same folder before loading them.
class SpriteEffectTest : public KindsTest
{
protected:
    // The base setup runs first, then the blink sprite is written, so every test here can load
    // data/sprites/blink.xml.
    void SetUp() override
    {
        KindsTest::SetUp();
        // Two plain frames of 10 by 10: red for 100 ms, then green.
        folder.Put("data/sprites/blink.xml", R"(<sprite w="10" h="10">
            <animation name="blink" default="true" loop="true">
              <frame color="ff0000" length="100"/><frame color="00ff00" length="100"/>
            </animation></sprite>)");
    }
    test_support::ScratchFolder folder;
};

TEST_F(SpriteEffectTest, ClonesShowTheSameFrameEachAtItsOwnPlace)
{
    // The assertion stops the test early if the effect failed to load its sprite file, since every
    // later check reads that sprite.
    const core::ptr<effects::Effect> proto = MakeEffect(R"(<sprite filename="data/sprites/blink.xml"/>)");
    ASSERT_TRUE(As<effects::SpriteEffect>(proto)->sprite);
    effects::EffectList list;
    // Both entries are clones of one prototype held by the list; the check below expects them to
    // hold the very same sprite object, not two copies.
    const core::ptr<effects::Effect> a = list.Add(core::ptr<effects::Effect>(proto->Clone()));
    const core::ptr<effects::Effect> b = list.Add(core::ptr<effects::Effect>(proto->Clone()));
    EXPECT_EQ(As<effects::SpriteEffect>(a)->sprite, As<effects::SpriteEffect>(b)->sprite);
    a->SetPosition(math::Vector2(100, 100));
    b->SetPosition(math::Vector2(300, 200));

    // The two times lie 100 ms apart, one frame length, so the shared sprite should have moved
    // from its red frame to its green one, and both clones must read the same colour at each time.
    for (const auto& [time, colour] : {std::pair<uint32_t, DWORD>{1050, 0xFFFF0000u}, {1150, 0xFF00FF00u}}) {
        SetTime(time);
        list.Update();
        RestartFrame();
        list.Draw();
        const auto pixels = ReadBack();
        // The probes sit 5 pixels inside each 10 by 10 sprite, measured from the positions 100,100
        // and 300,200 set above.
        EXPECT_EQ(At(pixels, 105, 105), colour) << time;
        EXPECT_EQ(At(pixels, 305, 205), colour) << time;
    }
    // Stopping one clone and updating the list lets it drop that entry, leaving only the other.
    b->Stop();
    list.Update();
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(SpriteEffectTest, WithoutAFileNothingIsDrawnButItLivesUntilStopped)
{
    // An x attribute but no filename: the effect loads with no sprite, and row 5 is where drawing
    // would show up.
    const core::ptr<effects::Effect> sprite = MakeEffect(R"(<sprite x="5"/>)");
    EXPECT_FALSE(As<effects::SpriteEffect>(sprite)->sprite);
    sprite->Start(false);
    sprite->Update();
    sprite->Draw();
    // Having nothing to draw does not end the effect; only the Stop call below does.
    EXPECT_TRUE(sprite->IsAlive());
    // The expected span (-1, -1) is what LitSpan reports when nothing in the row is lit.
    EXPECT_EQ(LitSpan(ReadBack(), 5), std::make_pair(-1, -1));
    sprite->Stop();
    EXPECT_FALSE(sprite->IsAlive());
}

}  // namespace
}  // namespace kinds_test

namespace kinds_test {
namespace {

// An animation whose effect shows the given sprite file through the given effect tag.
std::string SpriteShowingFile(const std::string& tag, const std::string& file)
{
    // Builds a 4 by 4 sprite with one red frame whose over effect uses the given tag pointing at
    // the given file, so loading it makes the sprite load that file in turn.
    return R"(<sprite w="4" h="4"><animation name="a" default="true"><frame color="ff0000" length="100"/>)"
           "<over_effect><" +
           tag + R"( filename=")" + file + R"("/></over_effect></animation></sprite>)";
}

TEST_F(SpriteEffectTest, SpriteFilesThatShowThemselvesAreRefusedAndTheRestLoads)
{
    // Three kinds of self reference: self.xml names itself directly, flock.xml names itself
    // through a boids tag, and ping and pong name each other in a cycle of two.
    folder.Put("data/sprites/self.xml", SpriteShowingFile("sprite", "data/sprites/self.xml"));
    folder.Put("data/sprites/flock.xml", SpriteShowingFile("boids", "data/sprites/flock.xml"));
    folder.Put("data/sprites/ping.xml", SpriteShowingFile("sprite", "data/sprites/pong.xml"));
    folder.Put("data/sprites/pong.xml", SpriteShowingFile("sprite", "data/sprites/ping.xml"));
    for (const char* file : {"data/sprites/self.xml", "data/sprites/flock.xml", "data/sprites/ping.xml"}) {
        SCOPED_TRACE(file);
        // A fresh capture for each file, so each load must log its own refusal and cannot pass on
        // a message from the load before.
        test_support::LogCapture log;
        game::Sprite sprite(file);
        EXPECT_EQ(sprite.GetAnimations().size(), 1u);
        // The refused file still yields its one animation; only the nested self reference is
        // dropped.
        EXPECT_TRUE(log.ContainsText("shows itself, refused"));
    }
}

TEST_F(SpriteEffectTest, TheNestingLimitHoldsAcrossSpriteFiles)
{
    // A chain of distinct files, each showing the next, longer than the limit.
    const int files = game::Sprite::kMaxDepth + 20;
    // The last file names chain with the next number, which is never written, but the chain is
    // long enough that the depth limit is hit first.
    for (int i = 0; i < files; ++i)
        folder.Put("data/sprites/chain" + std::to_string(i) + ".xml",
                   SpriteShowingFile("sprite", "data/sprites/chain" + std::to_string(i + 1) + ".xml"));
    test_support::LogCapture log;
    game::Sprite sprite("data/sprites/chain0.xml");
    EXPECT_EQ(sprite.GetAnimations().size(), 1u);
    // The message must name 32 levels and a chain file, showing the limit counts nesting through
    // separate files, not only within one XML tree.
    EXPECT_TRUE(log.ContainsText("nested deeper than 32 levels, file data/sprites/chain"));
}

}  // namespace
}  // namespace kinds_test
