// What a removed ball leaves behind: an invisible piece that holds its cell
// for a moment, so nothing falls into it at once.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class Ghost : public Ball {
public:
    Ghost(uint32_t now, uint32_t lifetime, const math::Vector2& cellSize);

    void Update(uint32_t now) override;
    void Draw() override;
    void Act(Board& board) override;
    // True while at most lifetime has passed since its creation.
    bool IsAlive(uint32_t now) const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;

    uint32_t lifetime;
    uint32_t createdAt;
};

} // namespace mz
