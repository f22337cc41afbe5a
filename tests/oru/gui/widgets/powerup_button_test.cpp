// The power-up button: following the selected player's power-up, its tiles
// by level, filling and pointer state, the clockwise wipe in pixels, the
// ready effect, and presses that arm the power-up or are refused.
#include "oru/gui/widgets/powerup_button.h"

#include "oru/effects/effect_layer.h"
#include "oru/effects/effect_list.h"
#include "settings/powerup.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"
#include "tests/oru/gui/widgets/game_widget_fixture.h"

namespace {

constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                kGrey = 0xFF808080, kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF, kNone = 0xFF000000;

// One kind, "bomb": bought level 0 fills in 400 ms; bought level 1 fills
// level 0 in 400 ms and level 1 in another 400.
const char* const kCatalogue = R"(<powerups><powerup name="bomb">
    <level price="1"><filling_time><level time="400"/></filling_time></level>
    <level price="2"><filling_time><level time="400"/><level time="400"/></filling_time></level>
  </powerup></powerups>)";

// The button at (100, 100), 60 by 60: disabled red, unavailable yellow;
// level 0 back blue, front green, normal grey, active cyan, pressed
// magenta; level 1 front green, normal white.
const char* const kButton = R"xml(<powerup_button powerup="bomb" x="100" y="100" w="60" h="60">
    <handlers><handler name="on_activate" code="armed"/><handler name="on_click" code="clicked"/>
              <handler name="on_put_back" code="put back"/></handlers>
    <ready_effect/><not_ready_effect x="1"/><mouse_effect/>
    <disabled color="ff0000"/><unavailable color="ffff00"/>
    <levels>
      <level><back color="0000ff"/><front color="00ff00"/><normal color="808080"/><active color="00ffff"/>
             <pressed color="ff00ff"/></level>
      <other/>
      <level><front color="00ff00"/><normal color="ffffff"/></level>
    </levels></powerup_button>)xml";

class PowerupButtonTest : public game_widget_test::GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        folder.Put("powerups.xml", kCatalogue);
        core::Singleton<PowerupTable>::Instance()->LoadTable("powerups.xml");
    }

    void TearDown() override
    {
        core::Singleton<PowerupSet>::Destroy();
        core::Singleton<PowerupTable>::Destroy();
        GameWidgetTest::TearDown();
    }

    static PowerupSet* Set() { return core::Singleton<PowerupSet>::Instance(); }

    // The player owns the kind up to the level, filling from now.
    core::ptr<Powerup> Own(uint32_t level)
    {
        Set()->Parse("bomb:" + std::to_string(level));
        core::ptr<Powerup> powerup = Set()->Find("bomb");
        powerup->StartFilling(time.Now());
        return powerup;
    }

    // The power-up's filling after ms of filling, the button updated.
    void Fill(Powerup& powerup, gui::PowerupButton& button, uint32_t ms)
    {
        time.Advance(ms);
        powerup.UpdateFill(time.Now());
        button.Update();
    }

    static void Press(gui::Window& w, int button)
    {
        w.HandleEvent(gui::Event(gui::Event::MouseDown, button, math::Vector2(130, 130), math::Vector2(130, 130)));
    }
    static void Release(gui::Window& w)
    {
        w.HandleEvent(gui::Event(gui::Event::MouseUp, 0, math::Vector2(130, 130), math::Vector2(130, 130)));
    }

    static size_t Effects() { return effects::EffectLayer::Instance()->Count(); }

    std::vector<DWORD> Drawn(gui::PowerupButton& button)
    {
        renderer->Clear();
        button.Draw();
        return ReadBack();
    }
};

TEST_F(PowerupButtonTest, TheWipeShowsTheFrontClockwiseFromTwelveOClock)
{
    core::ptr<Powerup> bomb = Own(0);
    auto button = Make<gui::PowerupButton>(kButton);
    ASSERT_EQ(button->GetEntries().size(), 2u);

    Fill(*bomb, *button, 100);
    EXPECT_FLOAT_EQ(button->GetFilling(), 0.25f);
    auto pixels = Drawn(*button);
    EXPECT_EQ(At(pixels, 145, 115), kGreen);  // 12 to 3 o'clock
    EXPECT_EQ(At(pixels, 132, 105), kGreen);
    EXPECT_EQ(At(pixels, 115, 115), kBlue);   // the back shows elsewhere
    EXPECT_EQ(At(pixels, 145, 145), kBlue);
    EXPECT_EQ(At(pixels, 115, 145), kBlue);
    EXPECT_EQ(At(pixels, 170, 130), kNone);

    Fill(*bomb, *button, 100);  // half: 12 to 6 o'clock, no state tile yet
    pixels = Drawn(*button);
    EXPECT_EQ(At(pixels, 145, 115), kGreen);
    EXPECT_EQ(At(pixels, 145, 145), kGreen);
    EXPECT_EQ(At(pixels, 115, 145), kBlue);
    EXPECT_EQ(At(pixels, 115, 115), kBlue);
}

TEST_F(PowerupButtonTest, TilesFollowTheLevelTheFillingAndThePointer)
{
    core::ptr<Powerup> bomb = Own(1);
    auto button = Make<gui::PowerupButton>(kButton);
    // Empty at level 0: disabled, back, nothing of the front, no state.
    button->Update();
    EXPECT_EQ(At(Drawn(*button), 115, 115), kBlue);

    Fill(*bomb, *button, 400);  // level 1 begins to fill
    EXPECT_EQ(button->GetLevel(), 1u);
    Fill(*bomb, *button, 200);
    auto pixels = Drawn(*button);
    // Level 1 while filling: level 0's state tiles, over everything else.
    EXPECT_EQ(At(pixels, 145, 145), kGrey);
    EXPECT_EQ(At(pixels, 115, 115), kGrey);
    button->HandleEvent(gui::Event(gui::Event::MouseEnter));
    EXPECT_EQ(At(Drawn(*button), 115, 115), kCyan);
    Press(*button, 0);
    EXPECT_EQ(At(Drawn(*button), 115, 115), kMagenta);
    Release(*button);

    Fill(*bomb, *button, 200);  // full at level 1: the whole front, its own state tiles
    button->HandleEvent(gui::Event(gui::Event::MouseLeave));
    pixels = Drawn(*button);
    EXPECT_EQ(At(pixels, 115, 115), 0xFFFFFFFFu);
    button->HandleEvent(gui::Event(gui::Event::MouseEnter));
    EXPECT_EQ(At(Drawn(*button), 115, 115), kGreen);  // no active tile: the front shows
}

TEST_F(PowerupButtonTest, AMissingPowerupShowsTheUnavailableOrDisabledTileAndIsFoundLater)
{
    auto button = Make<gui::PowerupButton>(kButton);
    EXPECT_EQ(button->GetPowerup().get(), nullptr);
    EXPECT_EQ(At(Drawn(*button), 130, 130), kYellow);
    auto plain = Make<gui::PowerupButton>(R"(<powerup_button powerup="bomb" w="10" h="10"><disabled color="ff0000"/>
        </powerup_button>)");
    EXPECT_EQ(At(Drawn(*plain), 5, 5), kRed);
    Press(*button, 0);
    EXPECT_EQ(Effects(), 0u);

    // Found full: the first reading plays no ready effect.
    core::ptr<Powerup> bomb = Own(0);
    bomb->UpdateFill(time.Now() + 400);
    button->Update();
    EXPECT_EQ(button->GetPowerup().get(), bomb.get());
    EXPECT_EQ(button->GetFilling(), 1.0f);
    EXPECT_EQ(Effects(), 0u);
    // Gone again: back to the unavailable tile.
    Set()->Parse("");
    button->Update();
    EXPECT_EQ(button->GetPowerup().get(), nullptr);
    EXPECT_EQ(At(Drawn(*button), 130, 130), kYellow);
}

TEST_F(PowerupButtonTest, TheReadyEffectPlaysWhenFullAndAtEachNewLevelOnly)
{
    core::ptr<Powerup> bomb = Own(1);
    auto button = Make<gui::PowerupButton>(kButton);
    button->Update();
    Fill(*bomb, *button, 200);
    EXPECT_EQ(Effects(), 0u);
    Fill(*bomb, *button, 200);  // level 1 reached
    EXPECT_EQ(Effects(), 1u);
    Fill(*bomb, *button, 400);  // full
    EXPECT_EQ(Effects(), 2u);
    Fill(*bomb, *button, 400);  // stays full
    button->Update();
    EXPECT_EQ(Effects(), 2u);

    // Another object for the name is compared with the last reading.
    Set()->Parse("");
    Set()->Parse("bomb:1");
    Set()->Find("bomb")->StartFilling(time.Now());
    button->Update();
    EXPECT_EQ(button->GetLevel(), 0u);
    EXPECT_EQ(Effects(), 2u);
}

TEST_F(PowerupButtonTest, APressArmsAReadyPowerupWithAnyButtonAndIsRefusedOtherwise)
{
    core::ptr<Powerup> bomb = Own(0);
    auto button = Make<gui::PowerupButton>(kButton);
    Press(*button, 0);
    Release(*button);
    EXPECT_EQ(Effects(), 1u);  // the not-ready effect only
    EXPECT_EQ(Evaluations("eval:armed"), 0);
    EXPECT_EQ(Evaluations("eval:clicked"), 1);
    EXPECT_EQ(Set()->GetSelected(), "");

    Fill(*bomb, *button, 400);
    button->HandleEvent(gui::Event(gui::Event::MouseEnter));
    Press(*button, 1);
    EXPECT_EQ(Evaluations("eval:armed"), 1);
    EXPECT_EQ(Set()->GetSelected(), "bomb");
    EXPECT_TRUE(effects::EffectLayer::Instance()->GetMouseEffect());
    EXPECT_EQ(button->GetState(), gui::ClickableWindow::kHover);
}

// Armed, the button says so until the power-up is used or a second press
// puts it back; a power-up its handler fires at once is never left armed.
TEST_F(PowerupButtonTest, AnArmedPowerupShowsItUntilUsedOrPutBack)
{
    core::ptr<Powerup> bomb = Own(0);
    // The button above with a white armed tile.
    std::string xml = kButton;
    xml.replace(xml.find("<levels>"), 8, R"(<armed color="ffffff"/><levels>)");
    auto button = Make<gui::PowerupButton>(xml);
    Fill(*bomb, *button, 400);
    EXPECT_EQ(At(Drawn(*button), 130, 130), kGrey);
    Press(*button, 0);
    Release(*button);
    EXPECT_TRUE(button->IsArmed());
    EXPECT_EQ(At(Drawn(*button), 130, 130), 0xFFFFFFFFu);
    // Still armed frames later, whatever the pointer does.
    button->HandleEvent(gui::Event(gui::Event::MouseEnter));
    Fill(*bomb, *button, 1000);
    EXPECT_EQ(At(Drawn(*button), 130, 130), 0xFFFFFFFFu);

    // A second press puts it back.
    Press(*button, 0);
    EXPECT_FALSE(button->IsArmed());
    EXPECT_EQ(Set()->GetSelected(), "");
    EXPECT_EQ(Evaluations("eval:put back"), 1);
    EXPECT_EQ(Evaluations("eval:armed"), 1);
    EXPECT_FALSE(effects::IsEffectAlive(effects::EffectLayer::Instance()->GetMouseEffect()));
    Release(*button);
    EXPECT_NE(At(Drawn(*button), 130, 130), 0xFFFFFFFFu);

    // Used by the board: filling again and no longer selected.
    Press(*button, 0);
    EXPECT_TRUE(button->IsArmed());
    Set()->Restart("bomb", time.Now());
    Set()->Select("");
    button->Update();
    EXPECT_EQ(At(Drawn(*button), 130, 130), kBlue);

    // Fired by its own handler: not armed, so the next press fires again.
    button->SetHandlerCode("on_activate", "fire");
    engine.hooks["fire"] = [&] { Set()->Restart("bomb", time.Now()); };
    Fill(*bomb, *button, 400);
    Press(*button, 0);
    EXPECT_FALSE(button->IsArmed());
}

// The game's pause holds the power-ups' filling and with it their buttons:
// a press by any button neither fires, arms nor puts back, and is refused
// as one on a power-up that is not ready. Resumed, the same press arms.
TEST_F(PowerupButtonTest, APausedPowerupsButtonRefusesEveryPressUntilTheResume)
{
    const struct {
        const char* what;
        bool armedBefore;
        int button;
    } cases[] = {
        {"a ready power-up, left button", false, 0},
        {"a ready power-up, right button", false, 1},
        {"an armed power-up", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::ptr<Powerup> bomb = Own(0);
        auto button = Make<gui::PowerupButton>(kButton);
        Fill(*bomb, *button, 400);
        Set()->Select(c.armedBefore ? "bomb" : "");
        const int armedBefore = Evaluations("eval:armed");
        const int putBackBefore = Evaluations("eval:put back");
        const size_t effectsBefore = Effects();

        Set()->PauseAll(time.Now());
        Press(*button, c.button);
        EXPECT_EQ(Effects(), effectsBefore + 1);  // the not-ready effect only
        EXPECT_EQ(Evaluations("eval:armed"), armedBefore);
        EXPECT_EQ(Evaluations("eval:put back"), putBackBefore);
        EXPECT_EQ(Set()->GetSelected(), c.armedBefore ? "bomb" : "");
        EXPECT_EQ(bomb->GetFilling(), 1.0f);

        Set()->ResumeAll(time.Now());
        Press(*button, c.button);
        EXPECT_EQ(Set()->GetSelected(), c.armedBefore ? "" : "bomb");
        EXPECT_EQ(Evaluations("eval:armed"), armedBefore + (c.armedBefore ? 0 : 1));
        EXPECT_EQ(Evaluations("eval:put back"), putBackBefore + (c.armedBefore ? 1 : 0));
    }
}

TEST_F(PowerupButtonTest, OutsideItsDetailRangeNothingIsDrawn)
{
    Own(0);
    auto button = Make<gui::PowerupButton>(
        R"(<powerup_button powerup="bomb" x="0" y="0" w="10" h="10" lod="4"><disabled color="ff0000"/></powerup_button>)");
    core::Singleton<render::Render>::Instance()->SetLod(3);
    EXPECT_EQ(At(Drawn(*button), 5, 5), kNone);
}

} // namespace
