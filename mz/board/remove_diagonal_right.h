// A special ball that clears the falling diagonal through its cell; the game announces it under the same name as the rising one.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveDiagonalRight = OneCallBall<kRemoveDiagonalRightKind>;

} // namespace mz
