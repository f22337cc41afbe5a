// Whether a level of the level set can be played at all: a level whose map
// or numbers do not read would be won or lost at once, and one whose board
// never makes a ball can only be lost, so the game refuses it before its
// board is built.
#pragma once

#include <cstdint>
#include <string>

class Level;

namespace mz {

// Empty when the level reads; otherwise what is wrong, starting with the
// option it is in ("map ...", "time_limit ...", "colors ..."). The map must
// fit a board of that size.
std::string LevelProblem(const Level& level, uint32_t width, uint32_t height);

} // namespace mz
