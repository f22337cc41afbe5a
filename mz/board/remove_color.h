// A special ball that removes every ball of its colour. It carries the
// colour (1 to 8) as its kind number and shows it through the animations
// "default_N" and "over_N".
#pragma once

#include "mz/board/ball.h"

namespace mz {

class RemoveColor : public Ball {
public:
    RemoveColor(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);

    void SetOver(bool on) override;
    void Act(Board& board) override;
    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;
};

} // namespace mz
