// A special ball that adds time to the level's limit.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class AddTime : public Ball {
public:
    AddTime(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    void Act(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
