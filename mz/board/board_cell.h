// One cell of the ball board: the static shape of a level (whether the cell
// belongs to the playing area, whether new balls enter there, how many
// plates lie on it). The level map fills the cells.
#pragma once

#include <cstdint>

namespace mz {

class BoardCell {
public:
    // The most plates one cell carries.
    static constexpr int32_t kMaxPlate = 3;

    // Active, not an emitter, at (0, 0), without plate.
    BoardCell() = default;
    BoardCell(int32_t x, int32_t y, bool active, bool emitter);
    virtual ~BoardCell() = default;
    BoardCell(const BoardCell&) = default;
    BoardCell& operator=(const BoardCell&) = default;

    // Does nothing; kept for cells that grow behaviour of their own.
    virtual void Touch() {}

    int32_t x = 0;
    int32_t y = 0;
    // Balls may stand and move here; an inactive cell is a hole.
    bool active = true;
    // New balls enter the board here.
    bool emitter = false;
    // Plates on the cell, 0 to kMaxPlate; the level is won when no active cell has one.
    int32_t plate = 0;
};

} // namespace mz
