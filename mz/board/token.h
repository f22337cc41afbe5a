// A token the player collects, worth 1, 5 or 10; collected by a click on it
// or when it reaches the bottom row.
#pragma once

#include "mz/board/ball.h"

namespace mz {

class Token : public Ball {
public:
    // What a token is worth: a level says how many of each it hands out.
    static constexpr int32_t kSmallValue = 1;
    static constexpr int32_t kMiddleValue = 5;
    static constexpr int32_t kLargeValue = 10;

    Token(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, int32_t value);

    std::string GetName() const override;
    // Never joins a group.
    bool Matches(const core::ptr<Ball>& other) const override;

    int32_t value;
};

} // namespace mz
