// A ball that keeps plating its surroundings while it stands on the board:
// every period it raises the plate of its own cell, the next period those
// of its eight neighbours, and so on alternately.
#pragma once

#include "mz/board/ball.h"
#include "mz/board/board_link.h"

namespace mz {

class ReplaterBall : public Ball {
public:
    // The period comes from "replater_action_period" (5000 ms when absent
    // or 0).
    ReplaterBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    // The periodic plate action; the sprite is not advanced.
    void Update(uint32_t now) override;
    // Remembers the board; the period is not restarted.
    void SetBoard(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;

    // The board acted on; null before SetBoard and after the board died.
    Board* GetBoard() const { return board ? board->board : nullptr; }

    core::ptr<BoardLink> board;
    uint32_t lastAction = 0;
    uint32_t period;
    // 0: the next action plates the own cell, 1: the eight neighbours.
    int32_t neighboursNext = 0;
};

} // namespace mz
