// A shared note of which board an object acts on. The board clears it when
// it dies, so balls and commands that outlive their board find no board
// instead of a freed one.
#pragma once

namespace mz {

class Board;

struct BoardLink {
    Board* board = nullptr;
};

} // namespace mz
