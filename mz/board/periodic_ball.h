// A special ball that acts on its board every period while it stands there
// (the replater and the bad-ball maker). The period comes from a
// configuration key, kDefaultPeriod when absent or 0; a paused or finished board
// lets the period pass without the action.
#pragma once

#include "mz/board/ball.h"
#include "mz/board/board_link.h"

namespace mz {

class PeriodicBall : public Ball {
public:
    PeriodicBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind,
                 const char* periodKey);

    static constexpr uint32_t kDefaultPeriod = 5000;

    // Runs Action once a period has passed since the last one; the sprite is
    // not advanced.
    void Update(uint32_t now) override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;

    // The board acted on; null before SetBoard and after the board died.
    Board* GetBoard() const { return board ? board->object : nullptr; }

    core::ptr<BoardLink> board;
    uint32_t lastAction = 0;
    uint32_t period;

protected:
    // The kind's own periodic action on a running board.
    virtual void Action(Board& target, uint32_t now) = 0;
};

} // namespace mz
