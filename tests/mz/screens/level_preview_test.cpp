// The level preview: the level chosen by its position, "opa" read back, the
// mini background's name and its fallback, the picture shifted by (-4, +3)
// and the board drawn at the window's corner in pixels, and a board that
// stays still after its one step.
#include <gtest/gtest.h>

#include <string>

#include "mz/screens/level_preview.h"
#include "oru/core/value.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_texture.h"
#include "oru/render/texture_manager.h"
#include "settings/level_set.h"
#include "tests/mz/screens/game_fixture.h"
#include "tests/support/log_capture.h"

namespace screens_test {
namespace {

using game_test::LevelOptionsAndMap;
using game_test::SetLevels;

constexpr uint32_t kMini = 0xc08040, kDefaultMini = 0x40c080;

class LevelPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mz::LevelPreview::RegisterType();
        ScreensData::Put("data/gfx/backgrounds/minibacks/deep.png", SolidPng(44, 32, kMini));
        ScreensData::Put("data/gfx/backgrounds/minibacks/01_01.png", SolidPng(44, 32, kDefaultMini));
        SetLevels({LevelOptionsAndMap{0, "deep", '0', '0'}, LevelOptionsAndMap{1, "", '1', '1'}, LevelOptionsAndMap{2, "gone", '1', '1'}});
    }

    void TearDown() override { core::Singleton<render::TextureManager>::Destroy(); }

    // A preview of 440 by 320 (cells of 20 by 20) at (100, 100).
    core::ptr<mz::LevelPreview> Make()
    {
        gui_test::Xml xml("<level_preview x=\"100\" y=\"100\" width=\"440\" height=\"320\"/>");
        core::ptr<gui::Window> window = core::Singleton<gui::WindowFactory>::Instance()->Create(xml.Root());
        auto* preview = dynamic_cast<mz::LevelPreview*>(window.get());
        EXPECT_NE(preview, nullptr);
        return core::ptr<mz::LevelPreview>(preview);
    }

    static void Set(mz::LevelPreview& p, const std::string& index) { p.SetProperty("level_id", Value(index)); }

    std::vector<uint32_t> DrawAndRead(mz::LevelPreview& p)
    {
        Renderer()->BeginFrame();
        Renderer()->Clear();
        p.Update();
        p.Draw();
        std::vector<uint32_t> pixels = ReadBack();
        Renderer()->EndFrame();
        return pixels;
    }
};

TEST_F(LevelPreviewTest, TheLevelIsChosenByItsPositionAndOutOfRangeChangesNothing)
{
    core::ptr<mz::LevelPreview> p = Make();
    EXPECT_EQ(p->GetProperty("level_id").ToString(), "opa");
    EXPECT_FALSE(p->GetBoard().level);
    EXPECT_FALSE(p->GetMiniBackground());
    Set(*p, "0");
    LevelSet* set = core::Singleton<LevelSet>::Instance();
    EXPECT_EQ(p->GetBoard().level.get(), set->GetLevel(0).get());
    EXPECT_EQ(p->GetProperty("level_id").ToString(), "opa");
    const render::ITexture* mini = p->GetMiniBackground().get();
    ASSERT_NE(mini, nullptr);
    for (const char* index : {"3", "4", "4000000000"}) {
        Set(*p, index);
        EXPECT_EQ(p->GetBoard().level.get(), set->GetLevel(0).get()) << index;
        EXPECT_EQ(p->GetMiniBackground().get(), mini) << index;
    }
    // The board is a preview board with the window's cell size.
    EXPECT_TRUE(p->GetBoard().preview);
    EXPECT_FLOAT_EQ(p->GetBoard().cellWidth, 20.0f);
    EXPECT_FLOAT_EQ(p->GetBoard().cellHeight, 20.0f);
}

TEST_F(LevelPreviewTest, TheMiniBackgroundByNameWithItsFallback)
{
    core::ptr<mz::LevelPreview> p = Make();
    test_support::LogCapture log;
    // A level without the option asks for the name with nothing before ".png".
    Set(*p, "1");
    EXPECT_TRUE(log.Contains("Loading texture data/gfx/backgrounds/minibacks/.png"));
    EXPECT_TRUE(log.Contains("Loading texture data/gfx/backgrounds/minibacks/01_01.png"));
    const core::ptr<render::ITexture> fallback = p->GetMiniBackground();
    ASSERT_TRUE(fallback);
    Set(*p, "2");
    EXPECT_TRUE(log.Contains("Loading texture data/gfx/backgrounds/minibacks/gone.png"));
    EXPECT_EQ(p->GetMiniBackground().get(), fallback.get());
    Set(*p, "0");
    EXPECT_NE(p->GetMiniBackground().get(), fallback.get());
    // Both missing: no picture, the board still draws.
    core::Singleton<render::TextureManager>::Destroy();
    std::remove("data/gfx/backgrounds/minibacks/01_01.png");
    Set(*p, "2");
    EXPECT_FALSE(p->GetMiniBackground());
    const std::vector<uint32_t> pixels = DrawAndRead(*p);
    EXPECT_EQ(At(pixels, 110, 110) & 0xffffff, kCellPlate[0]);
}

TEST_F(LevelPreviewTest, ThePictureIsShiftedAndTheBoardLiesAtTheWindowsCorner)
{
    core::ptr<mz::LevelPreview> p = Make();
    // An empty board: only the picture, at (96, 103) to (536, 423).
    Set(*p, "0");
    std::vector<uint32_t> pixels = DrawAndRead(*p);
    EXPECT_EQ(At(pixels, 96, 103) & 0xffffff, kMini);
    EXPECT_EQ(At(pixels, 535, 422) & 0xffffff, kMini);
    EXPECT_EQ(At(pixels, 95, 110) & 0xffffff, 0u);
    EXPECT_EQ(At(pixels, 110, 102) & 0xffffff, 0u);
    EXPECT_EQ(At(pixels, 536, 300) & 0xffffff, 0u);
    EXPECT_EQ(At(pixels, 300, 423) & 0xffffff, 0u);
    // A full board with plates lies over the window's own rectangle: its
    // first and last cells at the window's corners, nothing at the screen's.
    Set(*p, "1");
    pixels = DrawAndRead(*p);
    EXPECT_EQ(At(pixels, 110, 110) & 0xffffff, kCellPlate[0]);
    EXPECT_EQ(At(pixels, 530, 410) & 0xffffff, kCellPlate[0]);
    EXPECT_EQ(At(pixels, 10, 10) & 0xffffff, 0u);
    EXPECT_NE(At(pixels, 90, 110) & 0xffffff, kCellPlate[0]);
}

TEST_F(LevelPreviewTest, TheBoardStaysStillAndEverySettingSetsTheLevelUpAnew)
{
    core::ptr<mz::LevelPreview> p = Make();
    test_support::LogCapture log;
    Set(*p, "1");
    Set(*p, "1");
    int resets = 0;
    for (const std::string& line : log.Lines())
        resets += line == "Board::Reset()";
    EXPECT_EQ(resets, 2);
    const mz::Board& board = p->GetBoard();
    EXPECT_TRUE(board.paused);
    EXPECT_TRUE(board.effectsDisabled);
    const uint32_t timeLeft = board.timeLeft;
    gui_test::GameTime time;
    for (int frame = 0; frame < 5; ++frame) {
        time.Advance(100);
        DrawAndRead(*p);
    }
    EXPECT_EQ(board.timeLeft, timeLeft);
    EXPECT_EQ(board.effects.Count(), 0u);
}

} // namespace
} // namespace screens_test
