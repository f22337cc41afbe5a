// A special ball that adds time to the level's limit.
#pragma once

#include "mz/board/one_call_ball.h"

namespace mz {

using AddTime = OneCallBall<kAddTimeKind>;

} // namespace mz
