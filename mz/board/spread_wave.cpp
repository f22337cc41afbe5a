#include "mz/board/spread_wave.h"

#include "mz/board/board.h"

namespace mz {

SpreadWave::SpreadWave(int32_t centerX, int32_t centerY, Board* board)
    : centerX(centerX),
      centerY(centerY),
      targets(new game::Board<bool>(board->balls.width, board->balls.height)),
      front(new game::Board<uint32_t>(board->balls.width, board->balls.height)),
      board(board)
{
    if (front->Contains(centerX, centerY))
        front->columns[centerX][centerY] = kFront;
}

} // namespace mz
