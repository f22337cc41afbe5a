// Small helpers that the files of the board's rules share.
#pragma once

#include <cstdint>

#include "mz/board/ball.h"
#include "oru/core/ptr.h"

namespace mz {

class Board;
class Token;

namespace rules {

using mz::kGhostKind;
using mz::kTokenKind;

// The game clock's time.
uint32_t Now();
// Clears every group mark and both counts.
void ClearMarks(Board& board);
// Adds the token's value to the collected value and starts the effect of
// its value at the cell; the caller empties the cell.
void CollectToken(Board& board, int32_t x, int32_t y, const Token& token);

} // namespace rules
} // namespace mz
