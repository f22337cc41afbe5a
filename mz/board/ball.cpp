/*
 * Implements the base piece: it keeps the ball's cell, target, slide offset and hover state, and
 * passes updates, drawing and animation choices to its sprite, skipping them when the ball has
 * none. Drawing and the pointer test both place the ball at its cell times cellSize, plus
 * drawOffset.
 */
#include "mz/board/ball.h"

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/game/sprite.h"

namespace mz {

Ball::Ball(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : kind(kind), sprite(sprite), cellSize(cellSize)
{
}

Ball::~Ball() = default;

Ball* Ball::Clone() const
{
    core::ptr<game::Sprite> copy;
    // A ball without a sprite clones to a ball without one too.
    if (sprite)
        copy = core::ptr<game::Sprite>(sprite->Clone());
    Ball* clone = new Ball(copy, cellSize, kind);
    CopyStateTo(*clone);
    return clone;
}

void Ball::CopyStateTo(Ball& other) const
{
    other.placed = placed;
    other.x = x;
    other.y = y;
    other.targetX = targetX;
    other.targetY = targetY;
    other.over = over;
    other.mouseOver = mouseOver;
    other.kind = kind;
    other.cellSize = cellSize;
    other.drawOffset = drawOffset;
    other.locked = locked;
    other.moving = moving;
    other.moveStart = moveStart;
    other.moveStartOffset = moveStartOffset;
}

void Ball::Update(uint32_t now)
{
    if (sprite)
        sprite->Update(now);
}

void Ball::Draw()
{
    if (!placed || !sprite)
        return;
    // Only the sprite's own rectangle slides; its children stay, as drawn.
    sprite->Offset(drawOffset.x, drawOffset.y);
    sprite->Draw();
    // SetPosition puts the sprite back on its cell corner, so the shift made for this draw does
    // not stay in the sprite.
    sprite->SetPosition(static_cast<float>(x) * cellSize.x, static_cast<float>(y) * cellSize.y);
}

void Ball::SelectAnimation(const std::string& name)
{
    if (sprite)
        sprite->SetAnimation(name);
}

void Ball::SetOver(bool on)
{
    if (on == over)
        return;
    SelectAnimation(on ? "over" : "default");
    over = on;
}

void Ball::SetMouseOver(bool on)
{
    if (on == mouseOver)
        return;
    if (on)
        SelectAnimation("mouse_over");
    else
        SelectAnimation(over ? "over" : "default");
    mouseOver = on;
}

void Ball::Act(Board&) {}

void Ball::OnRemove(Board& board)
{
    Act(board);
}

void Ball::SetBoard(Board&) {}

bool Ball::IsAlive(uint32_t) const
{
    return true;
}

std::string Ball::GetName() const
{
    return "default";
}

bool Ball::Matches(const core::ptr<Ball>& other) const
{
    return other && other->kind == kind;
}

bool Ball::Contains(const math::Vector2& point) const
{
    // Example: cellSize (32, 32), cell (2, 1) and drawOffset (0, -8) give the box 64..96 by
    // 24..56; a point at x 96 lies in this ball and in its right neighbour, since both edges
    // count.
    const float left = static_cast<float>(x) * cellSize.x + drawOffset.x;
    const float top = static_cast<float>(y) * cellSize.y + drawOffset.y;
    const float right = static_cast<float>(x + 1) * cellSize.x + drawOffset.x;
    const float bottom = static_cast<float>(y + 1) * cellSize.y + drawOffset.y;
    return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
}

void Ball::SetCell(int32_t cellX, int32_t cellY)
{
    x = cellX;
    y = cellY;
    placed = true;
    if (sprite)
        sprite->SetPosition(static_cast<float>(x) * cellSize.x, static_cast<float>(y) * cellSize.y);
}

void Ball::PlayAnimation(const std::string& name)
{
    SelectAnimation(name);
}

void Ball::SetPaused(bool paused)
{
    if (sprite)
        sprite->DisableEffects(paused);
}

void Ball::BeginMove()
{
    moving = true;
    // Records the clock time and the current drawOffset as the start of the slide; EndMove only
    // clears the flag and leaves the offset.
    moveStart = core::Singleton<core::Clock>::Instance()->GetTime();
    moveStartOffset = drawOffset;
}

void Ball::EndMove()
{
    moving = false;
}

bool BallsMatch(const core::ptr<Ball>& a, const core::ptr<Ball>& b)
{
    if (!a || !b)
        return false;
    // A plain ball accepts any ball with its kind number, such as a colour remover of its colour,
    // so the other ball's own Matches must agree too.
    return a->Matches(b) && b->Matches(a);
}

} // namespace mz
