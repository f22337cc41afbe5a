// A wave that grows ring by ring (eight neighbours a fall step) from one
// cell over the whole board and acts on its target cells as it reaches
// them: it removes their balls, or it puts a bomb into them.
#pragma once

#include <cstdint>

#include "oru/core/ptr.h"
#include "oru/game/board.h"

namespace effects {
class Effect;
}

namespace mz {

class Board;

class SpreadWave {
public:
    // Front values of a cell.
    enum : uint32_t { kUntouched = 0, kFront = 1, kPassed = 2, kTouched = 3 };

    // Targets all clear, the front only on the centre. Copies share the
    // grids.
    SpreadWave(int32_t centerX, int32_t centerY, Board* board);

    // One ring of growth; true once the wave has covered the board.
    bool Step();
    // What the wave does at a target cell its ring reaches.
    void Act(int32_t x, int32_t y);

    int32_t centerX;
    int32_t centerY;
    // True: remove the balls of the target cells; false: insert bombs.
    bool removeMode = false;
    core::ptr<game::Board<bool>> targets;
    core::ptr<game::Board<uint32_t>> front;
    // The board acted on; the wave lives in that board's list.
    Board* board;
    // Started at each target cell a removing wave reaches; may be empty.
    core::ptr<effects::Effect> targetEffect;
};

} // namespace mz
