#include "mz/board/board_resources.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "mz/board/board.h"
#include "tests/mz/board/board_test_support.h"

namespace {

using board_test::BoardData;

TEST(BoardResources, LoadedOnceFromTheBoardFiles)
{
    const mz::BoardResources& r = mz::Board::Resources();
    // Tiles the map has, and the default tile for those it lacks.
    EXPECT_EQ(r.lockTile.color.r, 1.0f);
    EXPECT_EQ(r.lockTile.color.g, 0.0f);
    EXPECT_EQ(r.plateTiles[0].color.g, 1.0f);
    EXPECT_EQ(r.plateTiles[4].color.b, 1.0f);
    EXPECT_EQ(r.plateTiles[4].color.r, 0.0f);
    EXPECT_EQ(r.boardTile.color.g, 1.0f);  // default: opaque white
    ASSERT_TRUE(r.highlightSprite && r.highlight2Sprite);
    EXPECT_TRUE(r.highlight2Sprite->HasAnimation("strong"));
    ASSERT_TRUE(r.removeRowEffect);
    EXPECT_EQ(r.removeRowEffect->GetChildren().size(), 1u);
    EXPECT_TRUE(r.bonusScoreTextEffect);
    for (const auto& plate : r.removePlateEffects)
        EXPECT_TRUE(plate);

    // The colour collections hold exactly the indices 0 to 7.
    for (const auto* collection : {&r.removeBallEffects, &r.groupRemoveEffects}) {
        ASSERT_EQ(collection->size(), 8u);
        EXPECT_EQ(collection->begin()->first, 0);
        EXPECT_EQ(collection->rbegin()->first, 7);
        for (const auto& [index, effect] : *collection)
            EXPECT_TRUE(effect) << index;
    }

    // A second Preload and a new board load nothing again.
    const effects::Effect* before = r.removeRowEffect.get();
    test_support::LogCapture log;
    mz::Board::Preload();
    mz::Board board(22, 16);
    EXPECT_EQ(mz::Board::Resources().removeRowEffect.get(), before);
    EXPECT_FALSE(log.ContainsText("Board resource missing"));
    EXPECT_FALSE(log.ContainsText("Error loading"));
}

TEST(BoardResources, AMissingFileIsLoggedAndLeavesItsResourceEmpty)
{
    const mz::BoardResources& r = mz::Board::Resources();
    const std::vector<std::string>& lines = BoardData::preloadLog;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Board resource missing: data/effects/wow2.xml"), lines.end());
    EXPECT_FALSE(r.wow2Effect);
    EXPECT_TRUE(r.wow1Effect);
    EXPECT_TRUE(r.wow3Effect);

    // A file that does not parse is reported by the effect loader and gives
    // an effect without children.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Error loading effect: data/effects/noresult.xml", 0) == 0;
    }));
    ASSERT_TRUE(r.noResultEffect);
    EXPECT_TRUE(r.noResultEffect->GetChildren().empty());

    // Spawning from the missing one does nothing; the board works on.
    mz::Board board(22, 16);
    board.SpawnEffect(1, 1, r.wow2Effect);
    EXPECT_EQ(board.effects.Count(), 0u);
    board.SpawnEffect(1, 1, r.wow1Effect);
    EXPECT_EQ(board.effects.Count(), 1u);
}

} // namespace
