// A ball that spreads itself: every period it plates its own cell and turns
// one random neighbouring colour ball into another bad-ball maker.
#pragma once

#include "mz/board/periodic_ball.h"

namespace mz {

class MakeBadBall : public PeriodicBall {
public:
    // The period comes from "makebadball_action_period".
    MakeBadBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    // Remembers the board and starts the period again.
    void SetBoard(Board& board) override;
    std::string GetName() const override;

protected:
    void Action(Board& target, uint32_t now) override;
};

} // namespace mz
