// A special ball that clears its row through beams.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using RemoveRow = OneCallBall<kRemoveRowKind>;

} // namespace mz
