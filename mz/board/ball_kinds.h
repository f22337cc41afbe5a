// Every kind of ball, for code that creates or tells them apart, and one
// row per special kind: what a level map, a level's bonus records and the
// generator know of it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mz/board/add_time.h"
#include "mz/board/bad_ball.h"
#include "mz/board/ball.h"
#include "mz/board/ghost.h"
#include "mz/board/make_bad_ball.h"
#include "mz/board/remove_block.h"
#include "mz/board/remove_col.h"
#include "mz/board/remove_color.h"
#include "mz/board/remove_cross.h"
#include "mz/board/remove_diagonal_cross.h"
#include "mz/board/remove_diagonal_left.h"
#include "mz/board/remove_diagonal_right.h"
#include "mz/board/remove_row.h"
#include "mz/board/replater_ball.h"
#include "mz/board/token.h"

namespace mz {

struct SpecialKind {
    // The colour a ball of the kind carries in place of its kind number:
    // none, one drawn from the generator's colour bag, or colours 1 to 8.
    static constexpr uint32_t kOwnKind = 0;
    static constexpr uint32_t kDrawnColour = ~0u;

    uint32_t kind;
    // Its character in the preplaced-ball part of a level map.
    char letter;
    // The level's bonus record that gives its weight and delay.
    const char* bonus;
    // The template sprite every level registers for it.
    const char* sprite;
    // The name the game announces a ball of the kind by.
    const char* name;
    core::ptr<Ball> (*make)(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t number);
    uint32_t colour = kOwnKind;
    // The whole action of a ball that does one board call at its own cell
    // (a OneCallBall); null where the kind's class acts itself.
    void (*act)(Board& board, int32_t x, int32_t y) = nullptr;
};

// Every special kind, in the order a level registers them.
std::span<const SpecialKind> SpecialKinds();
// The row of a special kind; null for any other number.
const SpecialKind* FindSpecialKind(uint32_t kind);
// The name a ball of the special kind is announced by; empty for any other
// number.
std::string SpecialKindName(uint32_t kind);

} // namespace mz
