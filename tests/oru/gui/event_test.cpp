/*
 * Checks that each Event constructor fills the fields of its kind, with code left at -1 where none
 * is given.
 */
#include <gtest/gtest.h>

#include "oru/gui/event.h"

namespace {

TEST(Event, EachConstructorSetsTheFieldsOfItsKind)
{
    const gui::Event enter(gui::Event::MouseEnter);
    EXPECT_EQ(enter.code, -1);

    const gui::Event typed(gui::Event::Char, 'q');
    EXPECT_EQ(typed.character, 'q');
    EXPECT_EQ(typed.code, -1);
    EXPECT_EQ(typed.pos, math::Vector2(0, 0));

    const gui::Event key(gui::Event::KeyDown, 65);
    EXPECT_EQ(key.code, 65);
    EXPECT_EQ(key.character, 0);

    const gui::Event move(gui::Event::MouseMove, math::Vector2(1, 2), math::Vector2(3, 4));
    EXPECT_EQ(move.code, -1);
    EXPECT_EQ(move.pos2, math::Vector2(3, 4));

    // Given a single point, the press sets pos2 to that same point.
    const gui::Event down(gui::Event::MouseDown, 2, math::Vector2(5, 6));
    EXPECT_EQ(down.code, 2);
    EXPECT_EQ(down.pos2, math::Vector2(5, 6));

    // The four-argument form carries a code even on a move.
    const gui::Event passed(gui::Event::MouseMove, 1, math::Vector2(5, 6), math::Vector2(7, 8));
    EXPECT_EQ(passed.code, 1);
    EXPECT_EQ(passed.pos, math::Vector2(5, 6));
    EXPECT_EQ(passed.pos2, math::Vector2(7, 8));
}

} // namespace
