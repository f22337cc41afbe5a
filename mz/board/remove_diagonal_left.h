// A special ball that clears the rising diagonal through its cell.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveDiagonalLeft = OneCallBall<kRemoveDiagonalLeftKind>;

} // namespace mz
