// Level set-up: the level's options and bonus records become the board's
// time limit, token queue and ball kinds; the level map becomes its cells,
// emitters, plates, preplaced and locked balls.
#include "mz/board/board.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mz/board/ball_kinds.h"
#include "mz/board/board_rules.h"
#include "oru/core/context.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "settings/config.h"
#include "settings/level.h"
#include "oru/game/sprite.h"
#include "settings/powerup_set.h"

namespace mz {
namespace {

core::Log* Log()
{
    return core::Singleton<core::Log>::Instance();
}

uint32_t ConfigValue(const char* key)
{
    return core::Singleton<Config>::Instance()->Get(key).AsUInt32();
}

// The generator's weight of each colour a level plays with: the colours
// come out alike, beside the special kinds' weights from the level.
constexpr uint32_t kColourWeight = 100;

core::ptr<game::Sprite> NewSprite(const std::string& file)
{
    return core::ptr<game::Sprite>(new game::Sprite(file));
}

std::string ColorSpriteFile(unsigned n)
{
    return "data/sprites/ball" + std::to_string(n) + ".xml";
}

// Character i of a map part; positions beyond its end read as '0'.
char MapChar(const std::string& part, size_t i)
{
    return i < part.size() ? part[i] : '0';
}

// The balls standing in their cells at the start.
void PlacePreplacedBalls(Board& board, const std::string& part)
{
    for (unsigned x = 0; x < board.balls.width; ++x)
        for (unsigned y = 0; y < board.balls.height; ++y) {
            const size_t i = size_t(y) * board.balls.width + x;
            const char c = MapChar(part, i);
            if (c == '0')
                continue;
            Log()->Printf("creating preplaced ball %c", c);
            const core::ptr<Ball> ball = board.generator.CreateBallFromChar(c);
            if (!ball)
                continue;
            if (ball->GetName() != "default")
                board.announced.push_back(ball);
            ball->SetCell(int(x), int(y));
            ball->SetBoard(board);
            ball->targetX = int(x);
            ball->targetY = int(y);
            board.balls.Set(int(x), int(y), ball);
        }
}

// Locks on preplaced balls; a lock on an empty cell does nothing.
void ApplyLocks(Board& board, const std::string& part)
{
    for (unsigned x = 0; x < board.balls.width; ++x)
        for (unsigned y = 0; y < board.balls.height; ++y) {
            const size_t i = size_t(y) * board.balls.width + x;
            const core::ptr<Ball>& ball = board.balls.columns[x][y];
            if (MapChar(part, i) == '1' && ball) {
                ball->locked = true;
                board.announced.push_back(ball);
            }
        }
}

// A token count of the level, each becoming that many queue entries: cut to kMaxTokens.
uint32_t TokenCount(const Level& source, const char* name)
{
    const uint32_t count = source.Get(name).AsUInt32();
    if (count <= Board::kMaxTokens)
        return count;
    Log()->Printf("Level %s %u is more than %u, cut to it", name, count, Board::kMaxTokens);
    return Board::kMaxTokens;
}

// The part of the set-up that a valid level replaces: time limit, tokens, ball kinds and map.
void SetUpFromLevel(Board& board, const Level& source)
{
    // Seconds to milliseconds in 64 bits: a long limit must not wrap to a short one.
    const uint64_t limit = uint64_t(source.Get("time_limit").AsUInt32()) * 1000;
    if (limit > Board::kMaxTimeLimit)
        Log()->Printf("Level time_limit of %llu ms is more than %u, cut to it", static_cast<unsigned long long>(limit),
                      Board::kMaxTimeLimit);
    board.timeLimit = uint32_t(std::min<uint64_t>(limit, Board::kMaxTimeLimit));
    const uint32_t ones = TokenCount(source, "tokens_count");
    board.tokens5Count = TokenCount(source, "tokens5_count");
    board.tokens10Count = TokenCount(source, "tokens10_count");
    board.tokenQueue.clear();
    board.tokenQueue.insert(board.tokenQueue.end(), ones, uint32_t(Token::kSmallValue));
    board.tokenQueue.insert(board.tokenQueue.end(), board.tokens5Count, uint32_t(Token::kMiddleValue));
    board.tokenQueue.insert(board.tokenQueue.end(), board.tokens10Count, uint32_t(Token::kLargeValue));
    board.tokensTotal = ones + board.tokens5Count + board.tokens10Count;
    board.generator.Clear();
    bool anyColour = false;
    for (unsigned n = 0; n < kColourCount; ++n) {
        const bool enabled = source.GetBonus("c_" + std::to_string(n)).GetProb() != 0;
        anyColour = anyColour || enabled;
        board.generator.AddKind(kFirstColourKind + n, NewSprite(ColorSpriteFile(n)), enabled ? kColourWeight : 0, 0);
    }
    if (!anyColour) {
        Log()->Print("LOADING FROM COLORS COUNT");
        const uint32_t colors = source.Get("colors").AsUInt32();
        for (unsigned n = 0; n < kColourCount; ++n)
            board.generator.AddKind(kFirstColourKind + n, NewSprite(ColorSpriteFile(n)), colors > n ? kColourWeight : 0, 0);
    }
    for (const SpecialKind& special : SpecialKinds()) {
        const LevelBonus bonus = source.GetBonus(special.bonus);
        board.generator.AddKind(special.kind, NewSprite(special.sprite), bonus.GetProb(), bonus.GetDelay());
    }
    const std::string map = source.Get("map").ToString();
    ParseCellLayout(board.cells, map);
    const std::vector<std::string> parts = core::Split(map, ";");
    if (parts.size() >= 4)
        PlacePreplacedBalls(board, parts[3]);
    if (parts.size() >= 5)
        ApplyLocks(board, parts[4]);
    if (!board.preview)
        core::Singleton<core::Context>::Instance()->Set("level_id", Value(int32_t(source.GetId() + 1)));
}

} // namespace

void ParseCellLayout(game::Board<BoardCell>& grid, const std::string& text)
{
    for (unsigned x = 0; x < grid.width; ++x)
        for (unsigned y = 0; y < grid.height; ++y) {
            BoardCell& cell = grid.columns[x][y];
            cell.x = int(x);
            cell.y = int(y);
            cell.active = true;
            cell.emitter = false;
        }
    // Parts that are missing or short read as '0' where they end.
    std::vector<std::string> parts = core::Split(text, ";", 3);
    const size_t count = size_t(grid.width) * grid.height;
    if (parts[0].size() < count || parts[1].size() < count || parts[2].size() < count)
        Log()->Print("Error: level map too short");
    for (unsigned x = 0; x < grid.width; ++x)
        for (unsigned y = 0; y < grid.height; ++y) {
            const size_t i = size_t(y) * grid.width + x;
            BoardCell& cell = grid.columns[x][y];
            cell.active = MapChar(parts[0], i) != '0';
            cell.emitter = MapChar(parts[1], i) != '0';
            const char plate = MapChar(parts[2], i);
            cell.plate = plate >= '1' && plate <= '0' + BoardCell::kMaxPlate ? plate - '0' : 0;
        }
}

void Board::SetLevel(const core::ptr<Level>& newLevel)
{
    level = newLevel;
    Reset();
}

void Board::Reset()
{
    Log()->Print("Board::Reset()");
    spawnCounter = 0;
    score = 0;
    timeBonus = 0;
    bonusPaid = 0;
    bonusParts = 0;
    ballsFalling = true;
    randomAnimationsPeriod = ConfigValue("random_animations_period");
    lastLightwaveStart = 0;
    lightwavePeriod = ConfigValue("lightwave_period");
    lightwaveStepTime = ConfigValue("lightwave_step_time");
    bonusAnimationLength = ConfigValue("bonus_animation_length");
    bonusEmissionsCount = ConfigValue("bonus_animation_emissions_count");
    const uint32_t now = rules::Now();
    startTime = now;
    pauseStart = 0;
    pausedTotal = 0;
    paused = levelOver = won = previewMode = false;
    timeLimit = kDefaultTimeLimit;
    minGroupSize = kMinGroupSize;
    plateHintsShown = strongPlateHints = false;
    for (unsigned x = 0; x < balls.width; ++x)
        for (unsigned y = 0; y < balls.height; ++y)
            balls.columns[x][y] = core::ptr<Ball>();
    // Nothing of the previous level acts on the new one.
    beams.clear();
    waves.clear();
    reshuffling = false;
    reshuffleBalls.clear();
    rules::ClearMarks(*this);
    announced.clear();
    statisticsWritten = false;
    if (!level) {
        Log()->Print("No valid level found");
    } else {
        Log()->Print("found valid level");
        SetUpFromLevel(*this, *level);
    }
    platesTotal = 0;
    for (unsigned x = 0; x < cells.width; ++x)
        for (unsigned y = 0; y < cells.height; ++y)
            platesTotal += uint32_t(cells.columns[x][y].plate);
    platesLeft = platesTotal;
    collectedValue = 0;
    if (!preview) {
        PowerupSet* powerups = core::Singleton<PowerupSet>::Instance();
        powerups->Reload();
        powerups->RestartAll(now);
        Log()->Printf("POWERUPS: %s", powerups->ToString().c_str());
    }
    lastFallStep = now;
    reserved.Fill(false);
    FillStep();
}

} // namespace mz
