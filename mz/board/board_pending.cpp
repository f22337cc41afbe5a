// Board rules that are not built yet. Each does nothing for now; whoever
// builds a rule moves its operation out of this file into the rule's own.
#include "mz/board/board.h"

namespace mz {

// Level set-up and the level map.
void Board::SetLevel(const core::ptr<Level>& newLevel)
{
    level = newLevel;
}
void Board::Reset() {}
void ParseCellLayout(game::Board<BoardCell>&, const std::string&) {}

// Click and hover.
void Board::Click(const math::Vector2&) {}
void Board::MouseMove(const math::Vector2& point)
{
    pointerX = point.x;
    pointerY = point.y;
}
void Board::UpdateHover() {}
bool Board::ProcessPointer(const math::Vector2&, bool)
{
    return false;
}
void Board::FloodFill(uint32_t, uint32_t) {}
void Board::FloodFillStep(int32_t, int32_t, int32_t, int32_t) {}
void Board::MarkCell(int32_t, int32_t) {}
void Board::RemoveBall(int32_t, int32_t, bool) {}
void Board::RemoveMarked() {}

// Gravity and spawning.
void Board::FillStep() {}
bool Board::TryMove(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}
bool Board::CanBeFedFromAbove(int32_t, int32_t)
{
    return false;
}
void Board::MoveBallToTarget(int32_t, int32_t) {}
void Board::MoveBallsToTargets() {}
void Board::FillAll() {}

// Frame update and level completion.
void Board::Update() {}
void Board::CheckLevelComplete() {}
void Board::ShowPlateHints(bool) {}
void Board::LightwaveStep() {}
void Board::PlayRandomAnimation() {}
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

// Statistics row.
void Board::WriteStatistics() {}

} // namespace mz
