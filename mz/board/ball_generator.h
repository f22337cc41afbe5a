// The board's only source of new balls: a registry of ball kinds (number,
// weight, delay, template sprite), random draws in proportion to the
// weights, and the factory that turns a kind number or a level-map
// character into a ball of the right class with its own copy of the sprite.
//
//   generator.Clear();
//   generator.AddKind(1, sprite, 100, 0);
//   core::ptr<mz::Ball> ball = generator.CreateRandomBall();
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mz/board/ball.h"
#include "oru/core/ptr.h"
#include "oru/math/vector2.h"

namespace mz {

class BallGenerator {
public:
    struct KindInfo {
        // The kind enters the bags only while delay <= counter.
        uint32_t delay = 0;
        // Bag entries the kind gets; 0 keeps it out of the draw only.
        uint32_t weight = 0;
        // Every ball gets a clone of it, never the template itself.
        core::ptr<game::Sprite> sprite;
    };

    BallGenerator() = default;
    BallGenerator(const BallGenerator&) = delete;
    BallGenerator& operator=(const BallGenerator&) = delete;

    // A kind's weight is cut to this (with a log line): levels give 0 to 100.
    static constexpr uint32_t kMaxWeight = 10000;

    // Registers the kind or replaces its settings; the bags stay as they are.
    void AddKind(uint32_t kind, const core::ptr<game::Sprite>& sprite, uint32_t weight, uint32_t delay);
    // Empties the registry and both bags; the counter goes back to 0.
    void Clear();
    void RebuildBag();
    void RebuildColorBag();
    // One more step of the counter, then the bag is rebuilt.
    void Advance();

    // A new ball of the kind; empty for a kind never registered, and for
    // the random-colour remover while no colour is allowed.
    core::ptr<Ball> CreateBall(uint32_t kind);
    // A ball for a level-map character; empty for a character that is no
    // ball.
    core::ptr<Ball> CreateBallFromChar(char c);
    // A ball of a kind drawn from the bag; empty while the bag is empty.
    core::ptr<Ball> CreateRandomBall();

    // The kind a level-map character stands for, 0 when it is no ball.
    static uint32_t KindOfChar(char c);

    // Handed to DisableEffects of every new ball's sprite.
    bool disableSpriteEffects = false;
    std::map<uint32_t, KindInfo> kinds;
    // Every allowed kind repeated weight times, in ascending kind order.
    std::vector<uint32_t> bag;
    // The same for the colour kinds (IsColour).
    std::vector<uint32_t> colorBag;
    uint32_t counter = 0;
    // The cell size every new ball is made with.
    math::Vector2 ballSize;
    // When set, every new ball's sprite is resized to spriteSize.
    bool resizeSprites = false;
    math::Vector2 spriteSize;

private:
    void FillBag(std::vector<uint32_t>& target, bool coloursOnly) const;
    // An entry drawn uniformly; the bag must not be empty.
    static uint32_t Draw(const std::vector<uint32_t>& from);
};

} // namespace mz
