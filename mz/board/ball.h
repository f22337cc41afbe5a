// A piece standing in a cell of the ball board: a coloured ball, a special
// ball, a token or the ghost a removed ball leaves behind. Always held
// through core::ptr<mz::Ball>; the kinds derive from it and override the
// virtual operations through which the board lets each behave its own way.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/math/vector2.h"

namespace game {
class Sprite;
}

namespace mz {

class Board;

// Kind numbers as the level files, the generator and the balls carry them.
enum BallKind : uint32_t {
    // The eight colours.
    kFirstColourKind = 1, kLastColourKind = 8,
    // The special kinds; the colour of kRemoveRandomColorKind is drawn when
    // the ball is made, the removers from kFirstRemoveColorKind on are of
    // colours 1 to 8 in turn.
    kBadBallKind = 11, kRemoveRowKind = 12, kRemoveColKind = 13, kRemoveCrossKind = 14, kRemoveBlockKind = 15,
    kRemoveRandomColorKind = 16, kRemoveDiagonalLeftKind = 17, kRemoveDiagonalRightKind = 18,
    kRemoveDiagonalCrossKind = 19, kAddTimeKind = 20, kReplaterKind = 21, kMakeBadBallKind = 22,
    kFirstRemoveColorKind = 23, kLastRemoveColorKind = 30,
    kTokenKind = 1000, kGhostKind = 9999
};

constexpr uint32_t kColourCount = kLastColourKind - kFirstColourKind + 1;

// A ball of one of the eight colours: a plain one, or a colour remover,
// which carries its colour as its kind. The numbers 9 and 10 are no kind.
constexpr bool IsColour(uint32_t kind)
{
    return kind >= kFirstColourKind && kind <= kLastColourKind;
}

class Ball {
public:
    // Unplaced, at (0, 0) with target (0, 0); shares the sprite handle.
    Ball(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind);
    virtual ~Ball();
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    // A plain ball with every field copied and its own copy of the sprite,
    // whatever the class of this ball.
    virtual Ball* Clone() const;
    // Advances the sprite to the game time.
    virtual void Update(uint32_t now);
    // Draws the sprite shifted by drawOffset; nothing while unplaced.
    virtual void Draw();
    // Highlight as part of the group under the pointer.
    virtual void SetOver(bool on);
    // The pointer is over this ball.
    virtual void SetMouseOver(bool on);
    virtual bool TestFlag() const { return false; }
    // The ball's own action on the board (special balls); nothing here.
    virtual void Act(Board& board);
    // A removal reached the ball: runs its action.
    virtual void OnRemove(Board& board);
    // The ball has come to rest in a cell of this board.
    virtual void SetBoard(Board& board);
    // False once the ball is to be taken off the grid.
    virtual bool IsAlive(uint32_t now) const;
    // The name the game announces a new ball by.
    virtual std::string GetName() const;
    // Whether the other ball may join a group with this one.
    virtual bool Matches(const core::ptr<Ball>& other) const;

    // The pointer test: the cell shifted by drawOffset, edges included.
    bool Contains(const math::Vector2& point) const;
    // Puts the ball into the cell and its sprite there; the target stays.
    void SetCell(int32_t x, int32_t y);
    void PlayAnimation(const std::string& name);
    // While paused the sprite draws no under- and over-effects.
    void SetPaused(bool paused);
    void BeginMove();
    void EndMove();

    bool placed = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    bool over = false;
    bool mouseOver = false;
    uint32_t kind;
    core::ptr<game::Sprite> sprite;
    math::Vector2 cellSize;
    // Shift of the picture while the ball slides towards its target.
    math::Vector2 drawOffset;
    // Chained to its cell: never falls, forms no group; the first removal
    // that reaches it only unlocks it.
    bool locked = false;
    // The ball's action ran, or the ball was removed: it never acts again.
    bool acted = false;
    bool moving = false;
    uint32_t moveStart = 0;
    math::Vector2 moveStartOffset;

protected:
    // Copies every field but the sprite into another ball.
    void CopyStateTo(Ball& other) const;
    // Selects the animation when the ball has a sprite.
    void SelectAnimation(const std::string& name);
};

// False when either handle is empty; otherwise both balls must accept each
// other (the second is asked only when the first agrees).
bool BallsMatch(const core::ptr<Ball>& a, const core::ptr<Ball>& b);

} // namespace mz
