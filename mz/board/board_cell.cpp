/*
 * Builds a board cell from its position and flags, starting without plates.
 */
#include "mz/board/board_cell.h"

namespace mz {

// The plate count keeps its default of 0; nothing else is set.
BoardCell::BoardCell(int32_t x, int32_t y, bool active, bool emitter)
    : x(x), y(y), active(active), emitter(emitter)
{
}

} // namespace mz
