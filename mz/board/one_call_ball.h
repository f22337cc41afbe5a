// The special balls whose whole action is one board call at their own cell
// and that never join a group: the row, column, cross and diagonal removers
// and the added-time ball. Each kind keeps its class (an alias of this
// template, in its own header); the kind's row in ball_kinds.cpp gives the
// name it is announced by and the call it makes.
#pragma once

#include "mz/board/ball.h"

namespace mz {

// Defined for each of these kinds in ball_kinds.cpp.
template <uint32_t Kind>
class OneCallBall : public Ball {
public:
    OneCallBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
        : Ball(sprite, cellSize, kind)
    {
    }

    void Act(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>&) const override { return false; }
};

} // namespace mz
