// The prepared resources every board of the process shares: the board
// tiles, two hint sprites and the effect prototypes of removals, beams,
// tokens, plates, power-ups and score texts. mz::Board::Preload loads them
// once; the board's rules only clone them.
//
//   board.SpawnEffect(x, y, mz::Board::Resources().unlockEffect);
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "mz/board/board_cell.h"
#include "oru/core/ptr.h"
#include "oru/render/tile.h"

namespace effects {
class Effect;
}

namespace game {
class Sprite;
}

namespace mz {

struct BoardResources {
    using EffectHandle = core::ptr<effects::Effect>;

    render::Tile boardTile;
    render::Tile emitterTile;
    render::Tile lockTile;
    std::array<render::Tile, 5> plateTiles;
    core::ptr<game::Sprite> highlightSprite;
    core::ptr<game::Sprite> highlight2Sprite;

    // Keyed by colour index 0 to 7 (ball kind minus 1).
    std::map<int32_t, EffectHandle> removeBallEffects;
    std::map<int32_t, EffectHandle> groupRemoveEffects;

    EffectHandle removeRowEffect;
    EffectHandle removeColEffect;
    EffectHandle removeRow2Effect;
    EffectHandle removeCol2Effect;
    EffectHandle removeRow3Effect;
    EffectHandle removeCol3Effect;
    EffectHandle removeCrossEffect;
    EffectHandle removeDiagLeftEffect;
    EffectHandle removeDiagRightEffect;
    EffectHandle removeDiagCrossEffect;
    EffectHandle removeTokenEffect;
    EffectHandle removeToken5Effect;
    EffectHandle removeToken10Effect;
    EffectHandle ballDropEffect;
    EffectHandle noResultEffect;
    EffectHandle removeBlockEffect;
    EffectHandle removeBlock0Effect;
    EffectHandle removeBlock2Effect;
    EffectHandle removeBlockSound;
    EffectHandle removeBlock0Sound;
    EffectHandle removeBlock2Sound;
    EffectHandle removeBlockChainSound;
    EffectHandle removeBlockChain2Sound;
    EffectHandle unlockEffect;
    EffectHandle addTimeEffect;
    // Element (plate level before the removal - 1).
    std::array<EffectHandle, BoardCell::kMaxPlate> removePlateEffects;
    EffectHandle removeColorEffect;
    EffectHandle removePlatesEffect;
    EffectHandle recolorCellEffect;
    EffectHandle recolorEffect;
    EffectHandle recolor2Effect;
    EffectHandle recolor3Effect;
    EffectHandle reshuffleEffect;
    EffectHandle reshuffle2Effect;
    EffectHandle reshuffle3Effect;
    EffectHandle removeRandomBlocksEffect;
    EffectHandle removeRandomBlockEffect;
    EffectHandle randomBombsEffect;
    EffectHandle insertBombEffect;
    EffectHandle restorePlateEffect;
    EffectHandle makeBadBallEffect;
    EffectHandle wow1Effect;
    EffectHandle wow2Effect;
    EffectHandle wow3Effect;
    EffectHandle scoreTextEffect;
    EffectHandle bonusScoreTextEffect;
};

} // namespace mz
