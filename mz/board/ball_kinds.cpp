#include "mz/board/ball_kinds.h"

#include <algorithm>

namespace mz {
namespace {

template <class Kind>
core::ptr<Ball> MakeKind(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t number)
{
    return core::ptr<Ball>(new Kind(sprite, cellSize, number));
}

constexpr uint32_t kDrawn = SpecialKind::kDrawnColour;
const char* const kRemoveColorSprite = "data/sprites/remove_color.xml";

const SpecialKind kSpecialKinds[] = {
    {kBadBallKind, 'a', "badball", "data/sprites/badball.xml", MakeKind<BadBall>},
    {kRemoveRowKind, 'e', "remove_row", "data/sprites/remove_row.xml", MakeKind<RemoveRow>},
    {kRemoveColKind, 'c', "remove_col", "data/sprites/remove_col.xml", MakeKind<RemoveCol>},
    {kRemoveCrossKind, 'd', "remove_cross", "data/sprites/remove_cross.xml", MakeKind<RemoveCross>},
    {kRemoveBlockKind, 'b', "remove_block", "data/sprites/remove_block.xml", MakeKind<RemoveBlock>},
    {kRemoveRandomColorKind, 'f', "remove_color", kRemoveColorSprite, MakeKind<RemoveColor>, kDrawn},
    // The letters of colours 1 to 8 are not in alphabetical order.
    {kFirstRemoveColorKind, 'g', "remove_color0", kRemoveColorSprite, MakeKind<RemoveColor>, 1},
    {kFirstRemoveColorKind + 1, 'h', "remove_color1", kRemoveColorSprite, MakeKind<RemoveColor>, 2},
    {kFirstRemoveColorKind + 2, 'q', "remove_color2", kRemoveColorSprite, MakeKind<RemoveColor>, 3},
    {kFirstRemoveColorKind + 3, 'o', "remove_color3", kRemoveColorSprite, MakeKind<RemoveColor>, 4},
    {kFirstRemoveColorKind + 4, 'p', "remove_color4", kRemoveColorSprite, MakeKind<RemoveColor>, 5},
    {kFirstRemoveColorKind + 5, 'r', "remove_color5", kRemoveColorSprite, MakeKind<RemoveColor>, 6},
    {kFirstRemoveColorKind + 6, 's', "remove_color6", kRemoveColorSprite, MakeKind<RemoveColor>, 7},
    {kLastRemoveColorKind, 't', "remove_color7", kRemoveColorSprite, MakeKind<RemoveColor>, 8},
    {kRemoveDiagonalLeftKind, 'j', "remove_diag_left", "data/sprites/remove_diag_left.xml",
     MakeKind<RemoveDiagonalLeft>},
    {kRemoveDiagonalRightKind, 'i', "remove_diag_right", "data/sprites/remove_diag_right.xml",
     MakeKind<RemoveDiagonalRight>},
    {kRemoveDiagonalCrossKind, 'k', "remove_diag_cross", "data/sprites/remove_diag_cross.xml",
     MakeKind<RemoveDiagonalCross>},
    {kAddTimeKind, 'l', "addtime", "data/sprites/addtime.xml", MakeKind<AddTime>},
    {kReplaterKind, 'm', "replater", "data/sprites/replater.xml", MakeKind<ReplaterBall>},
    {kMakeBadBallKind, 'n', "makebadballs", "data/sprites/makebadballs.xml", MakeKind<MakeBadBall>},
};

} // namespace

std::span<const SpecialKind> SpecialKinds()
{
    return kSpecialKinds;
}

const SpecialKind* FindSpecialKind(uint32_t kind)
{
    const auto found =
        std::find_if(std::begin(kSpecialKinds), std::end(kSpecialKinds), [kind](const SpecialKind& row) {
            return row.kind == kind;
        });
    return found != std::end(kSpecialKinds) ? found : nullptr;
}

} // namespace mz
