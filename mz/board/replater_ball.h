// A ball that keeps plating its surroundings while it stands on the board:
// every period it raises the plate of its own cell, the next period those
// of its eight neighbours, and so on alternately.
#pragma once

#include "mz/board/periodic_ball.h"

namespace mz {

class ReplaterBall : public PeriodicBall {
public:
    // The period comes from "replater_action_period".
    ReplaterBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    // Remembers the board; the period is not restarted.
    void SetBoard(Board& board) override;
    std::string GetName() const override;

    // 0: the next action plates the own cell, 1: the eight neighbours.
    int32_t neighboursNext = 0;

protected:
    void Action(Board& target, uint32_t now) override;
};

} // namespace mz
