// A special ball that clears its row and its column through beams.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveCross = OneCallBall<kRemoveCrossKind>;

} // namespace mz
