// A special ball that clears the falling diagonal through its cell; the game announces it under the same name as the rising one.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class RemoveDiagonalRight : public Ball {
public:
    RemoveDiagonalRight(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    void Act(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
