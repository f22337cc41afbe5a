// Board rules that are not built yet. Each does nothing for now; whoever
// builds a rule moves its operation out of this file into the rule's own.
#include "mz/board/board.h"

namespace mz {

// Frame update: the reshuffle animation.
void Board::UpdateReshuffle() {}

// Special-ball actions.
void Board::PlaceBall(int32_t, int32_t, char) {}
void Board::AddTime(int32_t, int32_t) {}
void Board::RemoveColor(int32_t, int32_t) {}
void Board::RemoveColor(int32_t, int32_t, uint32_t) {}
void Board::RemoveCross(int32_t, int32_t) {}
void Board::RemoveDiagonalCross(int32_t, int32_t) {}
void Board::RemoveDiagonalLeft(int32_t, int32_t) {}
void Board::RemoveDiagonalRight(int32_t, int32_t) {}
void Board::RemoveBlock(int32_t, int32_t, int32_t, bool) {}
void Board::RemoveCol(int32_t, int32_t, uint32_t) {}
void Board::RemoveRow(int32_t, int32_t, uint32_t) {}
void Board::AdvanceBeams() {}
void Board::AdvanceWaves() {}
bool SpreadWave::Step()
{
    return true;
}

// Power-up actions.
void Board::Reshuffle(int32_t, int32_t, int32_t) {}
void Board::Recolor(uint32_t, uint32_t, uint32_t) {}
void Board::RemoveRandomBlocks(int32_t) {}
void Board::InsertRandomBombs(int32_t) {}
void Board::OnRemoveRandomBlocks() {}
void Board::OnInsertRandomBombs() {}

} // namespace mz
