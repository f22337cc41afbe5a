/*
 * Gives each one-call special ball its action and announced name from one table, indexed by the
 * BoardCall template argument. Act runs the row's function at the ball's cell, and GetName returns
 * the row's name. The explicit instantiations at the end build the seven kinds here, so the header
 * needs no member definitions.
 */
#include "mz/board/one_call_ball.h"

#include <iterator>

#include "mz/board/board.h"

namespace mz {

namespace {

// One row per board call: the name the ball is announced by, and the function that acts at a given
// cell.
struct OneCall {
    const char* name;
    void (*act)(Board& board, int32_t x, int32_t y);
};

// In the order of BoardCall. Both diagonals are announced under one name.
constexpr OneCall kOneCalls[] = {
    {"remove_row", [](Board& board, int32_t x, int32_t y) { board.RemoveRow(x, y, 0); }},
    {"remove_col", [](Board& board, int32_t x, int32_t y) { board.RemoveCol(x, y, 0); }},
    {"remove_cross", [](Board& board, int32_t x, int32_t y) { board.RemoveCross(x, y); }},
    {"remove_diag_cross", [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalCross(x, y); }},
    {"remove_diag", [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalLeft(x, y); }},
    {"remove_diag", [](Board& board, int32_t x, int32_t y) { board.RemoveDiagonalRight(x, y); }},
    {"addtime", [](Board& board, int32_t x, int32_t y) { board.AddTime(x, y); }},
};
// Keeps the row count at AddTime's index plus one, so a call added to the enum without a row stops
// the build.
static_assert(std::size(kOneCalls) == size_t(BoardCall::AddTime) + 1);

} // namespace

template <BoardCall call>
void OneCallBall<call>::Act(Board& board)
{
    kOneCalls[size_t(call)].act(board, x, y);
}

template <BoardCall call>
std::string OneCallBall<call>::GetName() const
{
    // Both diagonal kinds return "remove_diag" here.
    return kOneCalls[size_t(call)].name;
}

template class OneCallBall<BoardCall::RemoveRow>;
template class OneCallBall<BoardCall::RemoveCol>;
template class OneCallBall<BoardCall::RemoveCross>;
template class OneCallBall<BoardCall::RemoveDiagonalCross>;
template class OneCallBall<BoardCall::RemoveDiagonalLeft>;
template class OneCallBall<BoardCall::RemoveDiagonalRight>;
template class OneCallBall<BoardCall::AddTime>;

} // namespace mz
