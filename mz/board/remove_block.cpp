/*
 * A bomb ball that never groups. Act passes true and OnRemove passes false to Board::RemoveBlock
 * over kHalfWidth cells each way; the flag tells a click from a removal by another clear.
 */
#include "mz/board/remove_block.h"

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"

namespace mz {

RemoveBlock::RemoveBlock(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t kind)
    : Ball(sprite, cellSize, kind)
{
}

void RemoveBlock::Act(Board& board)
{
    board.RemoveBlock(x, y, kHalfWidth, true);
}

void RemoveBlock::OnRemove(Board& board)
{
    board.RemoveBlock(x, y, kHalfWidth, false);
}

std::string RemoveBlock::GetName() const
{
    return SpecialKindName(kRemoveBlockKind);
}

bool RemoveBlock::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
