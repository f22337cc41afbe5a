// The effect holder: its effect placed at the window's centre and started
// with sounds, advanced by every update, drawn only inside the detail range.
#include "oru/gui/widgets/effect_holder.h"

#include "oru/effects/effect.h"
#include "tests/oru/effects/effect_probe.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

using effect_test::Probe;

class EffectHolderTest : public game_widget_test::GameWidgetTest
{
protected:
    // Registers the probe effect after the base setup, so <probe> elements build Probe parts.
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        effect_test::RegisterProbe();
    }

    // Returns the n-th part of the holder's effect as a Probe. at() throws past the end, and the
    // cast gives null for a part that is not a Probe.
    static Probe* Part(const gui::EffectHolder& holder, size_t n)
    {
        return dynamic_cast<Probe*>(holder.GetEffect()->GetChildren().at(n).get());
    }
};

TEST_F(EffectHolderTest, StartsAtTheCentreOfTheRectangleWithItsSounds)
{
    auto holder = Make<gui::EffectHolder>(R"(<effect x="100" y="200" w="50" h="40">
        <probe name="a"/><nothing_known/><sound sample="none.wav"/></effect>)");
    const auto& parts = holder->GetEffect()->GetChildren();
    ASSERT_EQ(parts.size(), 2u);  // the unknown element is skipped
    // The centre of 100,200 with size 50 by 40 is 125,220, for the effect and for its parts.
    EXPECT_EQ(holder->GetEffect()->GetPosition(), math::Vector2(125, 220));
    EXPECT_EQ(Part(*holder, 0)->GetPosition(), math::Vector2(125, 220));
    // Building the holder started the probe exactly once.
    EXPECT_EQ(Part(*holder, 0)->starts, 1);
    // Not silent: the sound is started too.
    EXPECT_TRUE(parts[1]->IsRunning());
    // Effect parts never become window children.
    EXPECT_TRUE(holder->children.IsEmpty());
}

TEST_F(EffectHolderTest, UpdatesTheEffectInPlaceOfTheWindowAndDrawsInsideTheDetailRange)
{
    auto holder = Make<gui::EffectHolder>(R"xml(<effect x="0" y="0" w="10" h="10" lod="3" max_lod="5">
        <handlers><handler name="on_update" code="updated()"/></handlers>
        <probe/></effect>)xml");
    Probe* part = Part(*holder, 0);
    // Detail level 6 is above max_lod="5", so Update still advances the part but Draw skips it.
    core::Singleton<render::Render>::Instance()->SetLod(6);
    holder->Update();
    holder->Draw();
    EXPECT_EQ(part->updates, 1);
    EXPECT_EQ(part->draws, 0);
    // Level 4 lies inside 3 to 5, so the part is drawn.
    core::Singleton<render::Render>::Instance()->SetLod(4);
    holder->Update();
    holder->Draw();
    EXPECT_EQ(part->updates, 2);
    EXPECT_EQ(part->draws, 1);
    // The window's own on_update code never ran in either update.
    EXPECT_EQ(Evaluations("updated()"), 0);
}

TEST_F(EffectHolderTest, AnEffectWhosePartsEndedStaysEmptyInTheTree)
{
    auto holder = Make<gui::EffectHolder>(R"(<effect w="10" h="10"><probe/><probe/></effect>)");
    // Once both parts are stopped, the next Update drops them.
    Part(*holder, 0)->SetRunning(false);
    Part(*holder, 1)->SetRunning(false);
    holder->Update();
    EXPECT_TRUE(holder->GetEffect()->GetChildren().empty());
    // The later Update and Draw run on the empty effect, which no longer reports itself alive.
    holder->Update();
    holder->Draw();
    EXPECT_FALSE(holder->GetEffect()->IsAlive());
}

} // namespace
