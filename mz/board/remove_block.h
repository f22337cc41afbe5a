// A bomb that clears the 3 by 3 block around it. Clicked it starts a new
// chain; set off by another removal it continues the chain, which picks
// the louder block sounds.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class RemoveBlock : public Ball {
public:
    // The block reaches this many cells from the bomb each way.
    static constexpr int32_t kHalfWidth = 1;

    RemoveBlock(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    void Act(Board& board) override;
    void OnRemove(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
