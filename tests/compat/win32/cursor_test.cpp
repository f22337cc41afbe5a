/*
 * Checks three Win32 behaviours on the shared fixture: ShowCursor's display counter, cursor
 * positions read back in screen and client coordinates, and the half-open bounds of PtInRect.
 */
#include "tests/compat/win32/win32_fixture.h"

namespace win32_test {
namespace {

using CursorTest = Win32Test;

TEST_F(CursorTest, ShowCursorKeepsADisplayCount)
{
    // The counter starts at 0, and each call returns the new value: two hides reach -2, and three
    // shows climb back through 0 to 1.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(compat_win32_TestCursorCount(), 1);
}

TEST_F(CursorTest, SetCursorPosIsReadBackInScreenAndClientCoordinates)
{
    HWND hwnd = MakeWindow();
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    SetCursorPos(origin.x + 10, origin.y + 20);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, origin.x + 10);
    ScreenToClient(hwnd, &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}

TEST_F(CursorTest, PtInRectExcludesTheRightAndBottomEdges)
{
    RECT r = {0, 0, 800, 600};
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&r, POINT{799, 599}));
    EXPECT_FALSE(PtInRect(&r, POINT{800, 10}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 600}));
    EXPECT_FALSE(PtInRect(&r, POINT{-1, 10}));
}

} // namespace
} // namespace win32_test
