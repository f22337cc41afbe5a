// A ball that spreads itself: every period it plates its own cell and turns
// one random neighbouring colour ball into another bad-ball maker.
#pragma once

#include "mz/board/ball.h"
#include "mz/board/board_link.h"

namespace mz {

class MakeBadBall : public Ball {
public:
    // The period comes from "makebadball_action_period" (5000 ms when absent
    // or 0).
    MakeBadBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    // The periodic spreading; the sprite is not advanced.
    void Update(uint32_t now) override;
    // Remembers the board and starts the period again.
    void SetBoard(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;

    // The board acted on; null before SetBoard and after the board died.
    Board* GetBoard() const { return board ? board->board : nullptr; }

    core::ptr<BoardLink> board;
    uint32_t lastAction = 0;
    uint32_t period;
};

} // namespace mz
