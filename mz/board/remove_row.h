// A special ball that clears its row through beams.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class RemoveRow : public Ball {
public:
    RemoveRow(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    void Act(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
