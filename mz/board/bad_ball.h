// A ball that never joins a group and has no action of its own.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class BadBall : public Ball {
public:
    BadBall(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
