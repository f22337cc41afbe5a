/*
 * Tests the mouse cursor against the render fixture's window and renderer, with the Win32 mouse
 * installed as the Mouse singleton. PointAt moves the pointer, and MoveToMouse places the cursor's
 * 32 by 32 rectangle at it. SetTexture loads a picture through the texture manager, and Draw
 * renders it over a frame that is read back pixel by pixel.
 */
#include "oru/render/cursor.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/singleton.h"
#include "oru/input/mouse.h"
#include "oru/input/mouse_win32.h"
#include "oru/render/texture_manager.h"
#include "tests/oru/render/render_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// The window and renderer as the game has them, with the Win32 mouse.
class CursorTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        // The base fixture's window and renderer come first; the mouse is installed after them.
        render_test::RenderTest::SetUp();
        mouse = new input::MouseWin32();
        core::Singleton<input::Mouse>::Instance()->SetImplementation(mouse);
    }
    void TearDown() override
    {
        // The mouse and the texture manager are destroyed before the base teardown removes the
        // renderer.
        core::Singleton<input::Mouse>::Destroy();
        core::Singleton<render::TextureManager>::Destroy();
        render_test::RenderTest::TearDown();
    }

    // Puts the pointer at the client point, as the player would.
    void PointAt(int x, int y)
    {
        // Update follows SetPosition before the cursor reads the pointer.
        mouse->SetPosition(x, y);
        mouse->Update();
    }

    input::MouseWin32* mouse = nullptr;
    test_support::ScratchFolder folder;
};

TEST_F(CursorTest, FollowsThePointerKeepingItsSize)
{
    render::Cursor cursor;
    // Before any move, the cursor is already 32 wide.
    EXPECT_EQ(cursor.GetRect().right, 32.0f);

    const struct {
        int x, y;
        math::Rect rect;
    } cases[] = {{0, 0, {0, 0, 32, 32}}, {790, 590, {790, 590, 822, 622}}, {100, 7, {100, 7, 132, 39}}};
    for (const auto& c : cases) {
        PointAt(c.x, c.y);
        cursor.MoveToMouse();
        const math::Rect& r = cursor.GetRect();
        EXPECT_EQ(r.left, c.rect.left) << c.x;
        EXPECT_EQ(r.top, c.rect.top) << c.x;
        EXPECT_EQ(r.right, c.rect.right) << c.x;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.x;
    }
}

TEST_F(CursorTest, TextureIsTheWholePictureAndAMissingOneDrawsNone)
{
    const std::vector<uint8_t> png =
        test_support::WritePng(test_support::PngKind::Rgba, 64, 64, [](int, int) { return 0xFFFF0000u; });
    folder.Put("data/gfx/mouse/cursor1.png", std::string(png.begin(), png.end()));

    render::Cursor cursor;
    cursor.SetTexture("data/gfx/mouse/cursor1.png");
    EXPECT_TRUE(cursor.GetTile().texture);
    // The uv covers the whole 64 by 64 picture, even though it is drawn at 32.
    EXPECT_EQ(cursor.GetTile().uv.right, 1.0f);
    EXPECT_EQ(cursor.GetTile().color, math::Color(1, 1, 1, 1));

    // When the file is missing, the texture is cleared but the size is kept.
    cursor.SetTexture("data/gfx/mouse/none.png");
    EXPECT_FALSE(cursor.GetTile().texture);
    EXPECT_EQ(cursor.GetRect().right, 32.0f);
}

TEST_F(CursorTest, DrawnOverTheFrameSqueezedIntoItsSquare)
{
    // Red left half, green right half.
    const std::vector<uint8_t> png = test_support::WritePng(
        test_support::PngKind::Rgba, 64, 64, [](int x, int) { return x < 32 ? 0xFFFF0000u : 0xFF00FF00u; });
    folder.Put("data/gfx/mouse/cursor1.png", std::string(png.begin(), png.end()));
    render::Cursor cursor;
    cursor.SetTexture("data/gfx/mouse/cursor1.png");

    const struct {
        int x, y;
    } pointers[] = {{100, 80}, {790, 590}};
    for (const auto& p : pointers) {
        SCOPED_TRACE(p.x);
        renderer->BeginFrame();
        // A blue background shows where the cursor did not draw.
        renderer->FillRect(math::Rect(0, 0, 800, 600), math::Color(0, 0, 1, 1));
        PointAt(p.x, p.y);
        cursor.MoveToMouse();
        cursor.Draw();
        // The frame is read back before EndFrame.
        const std::vector<DWORD> pixels = ReadBack();
        renderer->EndFrame();

        // This covers a one-pixel border before the cursor, where blue is expected, through 32
        // pixels past the pointer, cut off at the screen's edges.
        for (int y = p.y - 1; y < std::min(p.y + 33, 600); ++y) {
            for (int x = p.x - 1; x < std::min(p.x + 33, 800); ++x) {
                const int dx = x - p.x, dy = y - p.y;
                if (dx == 15 || dx == 16)
                    continue;  // where the halves meet
                DWORD want = 0xFF0000FF;
                if (dx >= 0 && dx < 32 && dy >= 0 && dy < 32)
                    want = dx < 16 ? 0xFFFF0000 : 0xFF00FF00;
                ASSERT_EQ(At(pixels, x, y), want) << x << "," << y;
            }
        }
    }
}

}  // namespace
