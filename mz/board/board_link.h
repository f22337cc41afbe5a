// A shared note of which board an object acts on. The board clears it when
// it dies, so balls and commands that outlive their board find no board
// instead of a freed one.
#pragma once

#include "oru/core/functor.h"

namespace mz {

class Board;

using BoardLink = core::GuardedFunctor<Board>::Link;

} // namespace mz
