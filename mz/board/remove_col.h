// A special ball that clears its column through beams.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveCol = OneCallBall<kRemoveColKind>;

} // namespace mz
