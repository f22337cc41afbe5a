#include <memory>
#include <string>

#include "mz/board/board.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/game/sprite.h"
#include "oru/render/tile_map.h"
#include "oru/xml/xml_cache.h"

namespace mz {
namespace {

// Set once Preload has run; there is no reload.
bool resourcesLoaded = false;

// The loaded set lives in a service made after the caches and the renderer
// it loads through, so it is released at exit before they go.
class LoadedResources : public BoardResources {};

// Whether a data source has the file; a missing one is logged and reported,
// and its resource stays empty. A file that is there but does not parse is left to
// its loader, which reports it and yields an empty object.
bool Available(const std::string& name)
{
    if (core::Singleton<core::XmlCache>::Instance()->Get(name))
        return true;
    core::Singleton<core::Log>::Instance()->Print("Board resource missing: " + name);
    core::ReportMissingFile(name);
    return false;
}

core::ptr<effects::Effect> LoadEffect(const std::string& name)
{
    if (!Available(name))
        return core::ptr<effects::Effect>();
    return core::ptr<effects::Effect>(new effects::Effect(name));
}

core::ptr<game::Sprite> LoadSprite(const std::string& name)
{
    if (!Available(name))
        return core::ptr<game::Sprite>();
    return core::ptr<game::Sprite>(new game::Sprite(name));
}

void LoadAll(BoardResources& r)
{
    const std::string tileMapName = "data/tilemaps/board.xml";
    render::TileMap tiles;
    if (Available(tileMapName))
        tiles.LoadFromFile(tileMapName);
    r.boardTile = tiles.GetTile("board");
    r.emitterTile = tiles.GetTile("emitter");
    r.lockTile = tiles.GetTile("lock");
    for (int i = 0; i < 5; ++i)
        r.plateTiles[i] = tiles.GetTile("plate" + std::to_string(i + 1));

    r.highlightSprite = LoadSprite("data/sprites/highlight.xml");
    r.highlight2Sprite = LoadSprite("data/sprites/highlight2.xml");

    const std::string folder = "data/effects/";
    for (int32_t i = 0; i < int32_t(kColourCount); ++i) {
        r.removeBallEffects[i] = LoadEffect(folder + "remove_ball" + std::to_string(i) + ".xml");
        r.groupRemoveEffects[i] = LoadEffect(folder + "all_ball_remove" + std::to_string(i) + ".xml");
    }

    struct Single {
        core::ptr<effects::Effect>* handle;
        const char* file;
    };
    const Single singles[] = {
        {&r.removeRowEffect, "b_remove_row.xml"},
        {&r.removeColEffect, "b_remove_col.xml"},
        {&r.removeRow2Effect, "b_remove_row2.xml"},
        {&r.removeCol2Effect, "b_remove_col2.xml"},
        {&r.removeRow3Effect, "b_remove_row3.xml"},
        {&r.removeCol3Effect, "b_remove_col3.xml"},
        {&r.removeCrossEffect, "b_remove_cross.xml"},
        {&r.removeDiagLeftEffect, "b_remove_diag_left.xml"},
        {&r.removeDiagRightEffect, "b_remove_diag_right.xml"},
        {&r.removeDiagCrossEffect, "b_remove_diag_cross.xml"},
        {&r.removeTokenEffect, "remove_token.xml"},
        {&r.removeToken5Effect, "remove_token5.xml"},
        {&r.removeToken10Effect, "remove_token10.xml"},
        {&r.ballDropEffect, "ball_drop.xml"},
        {&r.noResultEffect, "noresult.xml"},
        {&r.removeBlockEffect, "b_remove_block.xml"},
        {&r.removeBlock0Effect, "b_remove_block0.xml"},
        {&r.removeBlock2Effect, "b_remove_block2.xml"},
        {&r.removeBlockSound, "b_remove_block_snd.xml"},
        {&r.removeBlock0Sound, "b_remove_block0_snd.xml"},
        {&r.removeBlock2Sound, "b_remove_block2_snd.xml"},
        {&r.removeBlockChainSound, "b_remove_block_chain_snd.xml"},
        {&r.removeBlockChain2Sound, "b_remove_block_chain2_snd.xml"},
        {&r.unlockEffect, "unlock.xml"},
        {&r.addTimeEffect, "add_time.xml"},
        {&r.removePlateEffects[0], "remove_plate0.xml"},
        {&r.removePlateEffects[1], "remove_plate1.xml"},
        {&r.removePlateEffects[2], "remove_plate2.xml"},
        {&r.removeColorEffect, "remove_color.xml"},
        {&r.removePlatesEffect, "remove_plates.xml"},
        {&r.recolorCellEffect, "recolor_cell.xml"},
        {&r.recolorEffect, "recolor.xml"},
        {&r.recolor2Effect, "recolor2.xml"},
        {&r.recolor3Effect, "recolor3.xml"},
        {&r.reshuffleEffect, "reshuffle.xml"},
        {&r.reshuffle2Effect, "reshuffle2.xml"},
        {&r.reshuffle3Effect, "reshuffle3.xml"},
        {&r.removeRandomBlocksEffect, "remove_rbs.xml"},
        {&r.removeRandomBlockEffect, "remove_rb.xml"},
        {&r.randomBombsEffect, "rnd_bombs.xml"},
        {&r.insertBombEffect, "insert_bomb.xml"},
        {&r.restorePlateEffect, "restore_plate.xml"},
        {&r.makeBadBallEffect, "makebadball.xml"},
        {&r.wow1Effect, "wow1.xml"},
        {&r.wow2Effect, "wow2.xml"},
        {&r.wow3Effect, "wow3.xml"},
        {&r.scoreTextEffect, "score.xml"},
        {&r.bonusScoreTextEffect, "bonus_score.xml"},
    };
    for (const Single& single : singles)
        *single.handle = LoadEffect(folder + single.file);
}

} // namespace

void Board::Preload()
{
    if (resourcesLoaded)
        return;
    BoardResources loaded;
    LoadAll(loaded);
    resourcesLoaded = true;
    static_cast<BoardResources&>(*core::Singleton<LoadedResources>::Instance()) = std::move(loaded);
}

bool Board::Preloaded() { return resourcesLoaded; }

const BoardResources& Board::Resources()
{
    // Before Preload the service is not made yet: it must come after the
    // caches it loads through, so that it goes before them at exit.
    static const BoardResources none;
    if (!core::Singleton<LoadedResources>::Exists())
        return none;
    return *core::Singleton<LoadedResources>::Instance();
}

} // namespace mz
