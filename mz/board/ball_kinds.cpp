/*
 * Defines the table of special kinds as a compile-time constant, checks its rows during the build,
 * and looks rows up by kind number. The OneCallBall members read their action and name from the
 * kind's row during compilation, so such a ball keeps no extra data, and these definitions exist
 * only for the seven kinds instantiated at the end.
 */
#include "mz/board/ball_kinds.h"

#include <algorithm>

#include "mz/board/board.h"

namespace mz {
namespace {

// Adapts a class's constructor to the make pointer type; the number becomes the new ball's kind.
template <class Kind>
core::ptr<Ball> MakeKind(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, uint32_t number)
{
    return core::ptr<Ball>(new Kind(sprite, cellSize, number));
}

constexpr uint32_t kOwn = SpecialKind::kOwnKind;
constexpr uint32_t kDrawn = SpecialKind::kDrawnColour;
constexpr const char* kRemoveColorSprite = "data/sprites/remove_color.xml";

// Rows without an action (bad ball, block, both colour-remover forms, replater, bad-ball maker)
// belong to classes that act through their own code.
constexpr SpecialKind kSpecialKinds[] = {
    {kBadBallKind, 'a', "badball", "data/sprites/badball.xml", "badball", MakeKind<BadBall>},
    {kRemoveRowKind, 'e', "remove_row", "data/sprites/remove_row.xml", "remove_row", MakeKind<RemoveRow>, kOwn,
     [](Board& board, int32_t x, int32_t y) { board.RemoveRow(x, y, 0); }},
    {kRemoveColKind, 'c', "remove_col", "data/sprites/remove_col.xml", "remove_col", MakeKind<RemoveCol>, kOwn,
     [](Board& board, int32_t x, int32_t y) { board.RemoveCol(x, y, 0); }},
    {kRemoveCrossKind, 'd', "remove_cross", "data/sprites/remove_cross.xml", "remove_cross", MakeKind<RemoveCross>,
     kOwn, [](Board& board, int32_t x, int32_t y) { board.RemoveCross(x, y); }},
    {kRemoveBlockKind, 'b', "remove_block", "data/sprites/remove_block.xml", "remove_block", MakeKind<RemoveBlock>},
    {kRemoveRandomColorKind, 'f', "remove_color", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, kDrawn},
    // The letters of colours 1 to 8 are not in alphabetical order.
    {kFirstRemoveColorKind, 'g', "remove_color0", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 1},
    {kFirstRemoveColorKind + 1, 'h', "remove_color1", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 2},
    {kFirstRemoveColorKind + 2, 'q', "remove_color2", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 3},
    {kFirstRemoveColorKind + 3, 'o', "remove_color3", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 4},
    {kFirstRemoveColorKind + 4, 'p', "remove_color4", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 5},
    {kFirstRemoveColorKind + 5, 'r', "remove_color5", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 6},
    {kFirstRemoveColorKind + 6, 's', "remove_color6", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 7},
    {kLastRemoveColorKind, 't', "remove_color7", kRemoveColorSprite, "remove_color", MakeKind<RemoveColor>, 8},
    // Both diagonals are announced under one name.
    {kRemoveDiagonalLeftKind, 'j', "remove_diag_left", "data/sprites/remove_diag_left.xml", "remove_diag",
     MakeKind<RemoveDiagonalLeft>, kOwn, [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalLeft(x, y); }},
    {kRemoveDiagonalRightKind, 'i', "remove_diag_right", "data/sprites/remove_diag_right.xml", "remove_diag",
     MakeKind<RemoveDiagonalRight>, kOwn, [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalRight(x, y); }},
    {kRemoveDiagonalCrossKind, 'k', "remove_diag_cross", "data/sprites/remove_diag_cross.xml", "remove_diag_cross",
     MakeKind<RemoveDiagonalCross>, kOwn, [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalCross(x, y); }},
    {kAddTimeKind, 'l', "addtime", "data/sprites/addtime.xml", "addtime", MakeKind<AddTime>, kOwn,
     [](Board& board, int32_t x, int32_t y) { board.AddTime(x, y); }},
    {kReplaterKind, 'm', "replater", "data/sprites/replater.xml", "replater", MakeKind<ReplaterBall>},
    {kMakeBadBallKind, 'n', "makebadballs", "data/sprites/makebadballs.xml", "makebadballs", MakeKind<MakeBadBall>},
};

constexpr bool Complete(const SpecialKind& row)
{
    // Colour and action are optional; every other column must be filled, and the name must not be
    // empty.
    return row.letter != 0 && row.bonus != nullptr && row.sprite != nullptr && row.name != nullptr &&
           row.name[0] != 0 && row.make != nullptr;
}
static_assert(std::ranges::all_of(kSpecialKinds, Complete), "every special kind needs its whole row");

// A kind without a row stops the build where its row is read.
constexpr const SpecialKind& RowOf(uint32_t kind)
{
    for (const SpecialKind& row : kSpecialKinds)
        if (row.kind == kind)
            return row;
    // A throw may not be evaluated in a constant expression, so a constexpr call that reaches it
    // fails to compile.
    throw "no row for this special kind";
}

} // namespace

std::span<const SpecialKind> SpecialKinds()
{
    return kSpecialKinds;
}

const SpecialKind* FindSpecialKind(uint32_t kind)
{
    // A linear search of the 20 rows by their kind column; the found iterator is a pointer into
    // the static table.
    const auto found = std::ranges::find(kSpecialKinds, kind, &SpecialKind::kind);
    return found != std::end(kSpecialKinds) ? found : nullptr;
}

std::string SpecialKindName(uint32_t kind)
{
    const SpecialKind* row = FindSpecialKind(kind);
    // Kind 1, a plain colour, has no row and gets the empty name.
    return row != nullptr ? row->name : "";
}

template <uint32_t Kind>
void OneCallBall<Kind>::Act(Board& board)
{
    // Fetched at compile time: kRemoveRowKind, for example, gets the action calling RemoveRow at
    // the ball's cell with half-width 0.
    constexpr auto act = RowOf(Kind).act;
    static_assert(act != nullptr, "a one-call kind's row names its action");
    act(board, x, y);
}

template <uint32_t Kind>
std::string OneCallBall<Kind>::GetName() const
{
    // Both diagonals share a name here: the rows of kinds 17 and 18 both give "remove_diag".
    constexpr const char* name = RowOf(Kind).name;
    return name;
}

// The member definitions exist in this file only, so a kind's OneCallBall links only when it is
// instantiated here.
template class OneCallBall<kRemoveRowKind>;
template class OneCallBall<kRemoveColKind>;
template class OneCallBall<kRemoveCrossKind>;
template class OneCallBall<kRemoveDiagonalCrossKind>;
template class OneCallBall<kRemoveDiagonalLeftKind>;
template class OneCallBall<kRemoveDiagonalRightKind>;
template class OneCallBall<kAddTimeKind>;

} // namespace mz
