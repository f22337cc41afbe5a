// Shared pieces of the tests of the board's rules: a game clock the test
// sets, a fresh configuration, profile store and power-up set, effect
// prototypes that record every copy the board starts, levels built in
// memory, and boards drawn and read back as rows of characters.
//
//   level_test::Rules rules;                 // in a fixture's members
//   auto board = rules.MakeBoard(3, 3);
//   level_test::Draw(*board, {"1..", "1..", "11."});
//   board->Click(level_test::CellCentre(0, 2));
//   EXPECT_EQ(level_test::Picture(*board), (level_test::Rows{"G..", "G..", "GG."}));
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mz/board/ball_kinds.h"
#include "mz/board/board.h"
#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/effects/effect.h"
#include "oru/effects/effect_layer.h"
#include "settings/config.h"
#include "settings/level.h"
#include "settings/powerup_set.h"
#include "settings/users.h"

namespace level_test {

using Rows = std::vector<std::string>;

// Every cell of the test boards is 10 by 10 units.
constexpr float kCell = 10.0f;

inline math::Vector2 CellCentre(int x, int y)
{
    return math::Vector2(kCell * float(x) + kCell / 2, kCell * float(y) + kCell / 2);
}

// ---- the clock ----

inline uint32_t& FakeTime()
{
    static uint32_t time = 0;
    return time;
}

// The game clock reads exactly this time from now on (forwards or back).
inline void SetNow(uint32_t time)
{
    FakeTime() = time;
    core::Singleton<core::Clock>::Destroy();
    core::Singleton<core::Clock>::Instance();
}

// ---- effects that record their copies ----

struct Started {
    std::string tag;
    math::Vector2 position;
    std::string text;
};

inline std::vector<Started>& StartedLog()
{
    static std::vector<Started> log;
    return log;
}

// A prototype whose copies note their tag, position and text when a list
// starts them.
class ProbeEffect : public effects::Effect {
public:
    explicit ProbeEffect(std::string tag, std::string text = std::string())
        : tag_(std::move(tag)), text_(std::move(text))
    {
    }
    effects::Effect* Clone() const override { return new ProbeEffect(tag_, text_); }
    effects::Effect* CloneWithText(const std::string& text) const override { return new ProbeEffect(tag_, text); }
    void OnStart() override { StartedLog().push_back({tag_, GetPosition(), text_}); }

private:
    std::string tag_;
    std::string text_;
};

// How many copies of the tagged prototype were started.
inline int CountStarted(const std::string& tag)
{
    int count = 0;
    for (const Started& started : StartedLog())
        count += started.tag == tag ? 1 : 0;
    return count;
}

inline std::vector<std::string> StartedTags()
{
    std::vector<std::string> tags;
    for (const Started& started : StartedLog())
        tags.push_back(started.tag);
    return tags;
}

// The shared resources, loaded once per process and only read by the
// board; a test swaps prototypes after the first board has loaded them, and
// puts them back when it ends.
inline mz::BoardResources& SharedResources()
{
    return const_cast<mz::BoardResources&>(mz::Board::Resources());
}

// Replaces the shared prototypes by probes tagged with their names.
inline void InstallProbes()
{
    mz::BoardResources& res = SharedResources();
    auto probe = [](const std::string& tag) { return core::ptr<effects::Effect>(new ProbeEffect(tag)); };
    for (int i = 0; i < 8; ++i) {
        res.removeBallEffects[i] = probe("remove_ball" + std::to_string(i));
        res.groupRemoveEffects[i] = probe("all_ball_remove" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i)
        res.removePlateEffects[size_t(i)] = probe("remove_plate" + std::to_string(i));
    res.removeTokenEffect = probe("remove_token");
    res.removeToken5Effect = probe("remove_token5");
    res.removeToken10Effect = probe("remove_token10");
    res.ballDropEffect = probe("ball_drop");
    res.noResultEffect = probe("noresult");
    res.unlockEffect = probe("unlock");
    res.removePlatesEffect = probe("remove_plates");
    res.wow1Effect = probe("wow1");
    res.wow2Effect = probe("wow2");
    res.wow3Effect = probe("wow3");
    res.scoreTextEffect = probe("score");
    res.bonusScoreTextEffect = probe("bonus_score");
}

// ---- balls and boards as pictures ----

// A plain ball of the kind, standing settled in its cell.
inline core::ptr<mz::Ball> PutBall(mz::Board& board, int x, int y, const core::ptr<mz::Ball>& ball)
{
    ball->SetCell(x, y);
    ball->targetX = x;
    ball->targetY = y;
    board.balls.Set(x, y, ball);
    return ball;
}

inline core::ptr<mz::Ball> PutBall(mz::Board& board, int x, int y, uint32_t kind)
{
    return PutBall(board, x, y,
                   core::ptr<mz::Ball>(new mz::Ball(core::ptr<game::Sprite>(), math::Vector2(kCell, kCell), kind)));
}

inline core::ptr<mz::Ball> PutToken(mz::Board& board, int x, int y, int32_t value)
{
    return PutBall(board, x, y,
                   core::ptr<mz::Ball>(new mz::Token(core::ptr<game::Sprite>(), math::Vector2(kCell, kCell), value)));
}

// Cells and balls from rows of characters, top row first:
//   '.' an empty active cell     '#' a hole          'E' an empty emitter
//   '1'..'8' a plain ball        'L' a locked ball of kind 1
//   'G' a ghost                  't' a token worth 1 'T' a token worth 5
// Every cell is rebuilt; plates are left at 0.
inline void Draw(mz::Board& board, const Rows& rows)
{
    for (int x = 0; x < int(board.cells.width); ++x)
        for (int y = 0; y < int(board.cells.height); ++y) {
            const char c = y < int(rows.size()) && x < int(rows[size_t(y)].size()) ? rows[size_t(y)][size_t(x)] : '.';
            mz::BoardCell& cell = board.cells.At(x, y);
            cell = mz::BoardCell(x, y, c != '#', c == 'E');
            cell.plate = 0;
            board.balls.Set(x, y, core::ptr<mz::Ball>());
            if (c >= '1' && c <= '8')
                PutBall(board, x, y, uint32_t(c - '0'));
            else if (c == 'L')
                PutBall(board, x, y, 1)->locked = true;
            else if (c == 'G')
                PutBall(board, x, y,
                        core::ptr<mz::Ball>(new mz::Ghost(core::Singleton<core::Clock>::Instance()->GetTime(),
                                                          board.fallDelay, math::Vector2(kCell, kCell))));
            else if (c == 't' || c == 'T')
                PutToken(board, x, y, c == 't' ? 1 : 5);
        }
}

// The balls read back in the characters of Draw; empty cells show the cell.
inline Rows Picture(const mz::Board& board)
{
    Rows rows(board.balls.height, std::string(board.balls.width, '.'));
    for (uint32_t x = 0; x < board.balls.width; ++x)
        for (uint32_t y = 0; y < board.balls.height; ++y) {
            char& c = rows[y][x];
            const mz::BoardCell& cell = board.cells.columns[x][y];
            c = !cell.active ? '#' : cell.emitter ? 'E' : '.';
            const core::ptr<mz::Ball>& ball = board.balls.columns[x][y];
            if (!ball)
                continue;
            if (ball->kind == 9999)
                c = 'G';
            else if (ball->kind == 1000)
                c = static_cast<const mz::Token&>(*ball).value == 1 ? 't' : 'T';
            else if (ball->locked)
                c = 'L';
            else if (ball->kind >= 1 && ball->kind <= 8)
                c = char('0' + ball->kind);
            else
                c = '?';
        }
    return rows;
}

// ---- levels ----

// A level with the map and options given as texts.
inline core::ptr<Level> MakeLevel(const std::string& map,
                                  const std::vector<std::pair<std::string, std::string>>& options = {})
{
    core::ptr<Level> level(new Level());
    level->Set("map", Value(map));
    for (const auto& [name, value] : options)
        level->Set(name, Value(value));
    return level;
}

// A map part of w * h characters, every one the same.
inline std::string Part(uint32_t w, uint32_t h, char c)
{
    return std::string(size_t(w) * h, c);
}

// ---- the services a board reads ----

// Fresh services for one test, and what it changed of the shared ones
// (configuration values, resource prototypes) put back at its end; boards
// made here are dropped first.
class Rules {
public:
    Rules()
    {
        previousSource_ = core::SetRealTimeSource([] { return FakeTime(); });
        SetNow(1000);
        Config::SetFileName("");
        Users::SetFileName("");
        core::Singleton<Users>::Destroy();
        core::Singleton<PowerupSet>::Destroy();
        StartedLog().clear();
    }

    ~Rules()
    {
        boards_.clear();
        if (savedResources_)
            SharedResources() = *savedResources_;
        for (auto it = savedConfig_.rbegin(); it != savedConfig_.rend(); ++it)
            core::Singleton<Config>::Instance()->Set(it->first, it->second);
        core::Singleton<PowerupSet>::Destroy();
        core::Singleton<Users>::Destroy();
        core::Singleton<effects::EffectLayer>::Destroy();
        core::SetRealTimeSource(previousSource_);
        core::Singleton<core::Clock>::Destroy();
        StartedLog().clear();
    }

    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;

    // A configuration value for this test; a key never set reads as 0.
    void SetConfig(const std::string& key, uint32_t value)
    {
        Config* config = core::Singleton<Config>::Instance();
        savedConfig_.emplace_back(key, config->Get(key));
        config->Set(key, Value(value));
    }

    // A board of 10 by 10 unit cells with probe effects, owned by the
    // fixture. Configuration set before this is what the board reads.
    mz::Board& MakeBoard(uint32_t width, uint32_t height, bool preview = false)
    {
        boards_.push_back(std::make_unique<mz::Board>(width, height, preview));
        mz::Board& board = *boards_.back();
        board.cellWidth = kCell;
        board.cellHeight = kCell;
        // What the level view sets up for its board.
        board.generator.ballSize = math::Vector2(kCell, kCell);
        if (!savedResources_)
            savedResources_ = std::make_unique<mz::BoardResources>(SharedResources());
        InstallProbes();
        board.Reset();   // running, without a level: all cells active, no emitter
        StartedLog().clear();
        return board;
    }

private:
    core::RealTimeSource previousSource_;
    std::vector<std::unique_ptr<mz::Board>> boards_;
    std::unique_ptr<mz::BoardResources> savedResources_;
    std::vector<std::pair<std::string, Value>> savedConfig_;
};

} // namespace level_test
