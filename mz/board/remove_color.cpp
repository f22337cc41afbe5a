/*
 * A ball that never groups; its action removes the balls of the colour given by its kind number
 * through Board::RemoveColor, and its animation names end in that number.
 */
#include "mz/board/remove_color.h"

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"
#include "oru/core/text.h"

namespace mz {

RemoveColor::RemoveColor(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
    SelectAnimation("default_" + core::IntToString(static_cast<int>(kind)));
}

void RemoveColor::SetOver(bool on)
{
    if (on == over)
        return;
    // Switches animation only when the hover state changes, so repeated calls do not restart it;
    // for example, kind 3 hovered shows "over_3".
    SelectAnimation((on ? "over_" : "default_") + core::IntToString(static_cast<int>(kind)));
    over = on;
}

void RemoveColor::Act(Board& board)
{
    board.RemoveColor(x, y);
}

std::string RemoveColor::GetName() const
{
    return SpecialKindName(kRemoveRandomColorKind);
}

bool RemoveColor::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
