// A special ball that clears both diagonals through its cell.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveDiagonalCross = OneCallBall<kRemoveDiagonalCrossKind>;

} // namespace mz
