// Gravity: every fill step plans one-cell moves (spawns at the emitters,
// straight falls, then diagonal slides); the next fall step carries them out
// and collects tokens that reach the bottom row.
#include "mz/board/board.h"

#include "mz/board/ball_kinds.h"
#include "mz/board/board_rules.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/game/sprite.h"

namespace mz {
namespace {

const char* TokenSpriteFile(uint32_t value)
{
    switch (value) {
    case Token::kMiddleValue: return "data/sprites/token5.xml";
    case Token::kLargeValue: return "data/sprites/token10.xml";
    default: return "data/sprites/token.xml";
    }
}

// Tokens come out once the share of plates left is below the first share,
// evenly, until all are out at the last.
constexpr float kFirstTokenShare = 0.8f;
constexpr float kLastTokenShare = 0.1f;

// The plate share below which tokens come out; the board must have plates.
float TokenShare(const Board& board)
{
    const double r = double(board.platesLeft) / double(board.platesTotal);
    if (r >= kFirstTokenShare)
        return 1.0f;
    if (r <= kLastTokenShare)
        return 0.0f;
    return float((r - kLastTokenShare) / (kFirstTokenShare - kLastTokenShare));
}

// Tokens come out while the share still queued exceeds the plate share;
// a board without plates or tokens never hands one out.
bool TakesToken(const Board& board)
{
    if (board.tokenQueue.empty() || board.tokensTotal == 0 || board.platesTotal == 0)
        return false;
    return double(board.tokenQueue.size()) / double(board.tokensTotal) > TokenShare(board);
}

// A settled, unlocked ball stands in the cell.
bool CanStartMove(const Board& board, int x, int y)
{
    const core::ptr<Ball>& ball = board.balls.columns[x][y];
    return ball && !ball->locked && ball->targetX == x && ball->targetY == y;
}

// A new ball at every empty emitter; it stays only when it can start
// falling at once.
void SpawnAtEmitters(Board& board)
{
    for (int x = 0; x < int(board.balls.width); ++x)
        for (int y = 0; y < int(board.balls.height); ++y) {
            if (!board.cells.columns[x][y].emitter || board.balls.columns[x][y])
                continue;
            core::ptr<Ball> ball;
            uint32_t tokenValue = 0;
            if (TakesToken(board)) {
                tokenValue = board.tokenQueue.front();
                board.tokenQueue.pop_front();
                core::ptr<game::Sprite> sprite(new game::Sprite(TokenSpriteFile(tokenValue)));
                ball = core::ptr<Ball>(
                    new Token(sprite, math::Vector2(board.cellWidth, board.cellHeight), int32_t(tokenValue)));
            } else {
                ball = board.generator.CreateRandomBall();
            }
            if (!ball)
                continue;
            if (!IsColour(ball->kind))
                board.announced.push_back(ball);
            ball->SetCell(x, y);
            ball->targetX = x;
            ball->targetY = y;
            board.balls.Set(x, y, ball);
            if (!board.TryMove(x, y, 0, 1)) {
                board.balls.Set(x, y, core::ptr<Ball>());
                if (tokenValue != 0)
                    board.tokenQueue.push_back(tokenValue);
            }
        }
}

} // namespace

void Board::FillStep()
{
    reserved.Fill(false);
    ++spawnCounter;
    if (spawnCounter >= spawnPeriod) {
        spawnCounter = 0;
        SpawnAtEmitters(*this);
    }
    // Straight passes, bottom row up, until nothing more starts to fall.
    for (;;) {
        unsigned started = 0;
        for (int y = int(balls.height) - 1; y >= 0; --y)
            for (int x = 0; x < int(balls.width); ++x)
                if (CanStartMove(*this, x, y) && TryMove(x, y, 0, 1))
                    ++started;
        if (started == 0)
            break;
    }
    // One diagonal pass for the balls still stuck.
    core::Random* random = core::Singleton<core::Random>::Instance();
    for (int y = int(balls.height) - 1; y >= 0; --y)
        for (int x = 0; x < int(balls.width); ++x) {
            if (!CanStartMove(*this, x, y) || TryMove(x, y, 0, 1))
                continue;
            if (random->RangeInt(0, 1) == 1) {
                if (!TryMove(x, y, 1, 1))
                    TryMove(x, y, -1, 1);
            } else if (!TryMove(x, y, -1, 1)) {
                TryMove(x, y, 1, 1);
            }
        }
}

bool Board::TryMove(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    const int tx = x + dx, ty = y + dy;
    if (unsigned(tx) >= balls.width || unsigned(ty) >= balls.height)
        return false;
    if (reserved.columns[tx][ty])
        return false;
    // A cell whose ball is about to leave may be reserved.
    const core::ptr<Ball>& there = balls.columns[tx][ty];
    if (there && there->targetX == tx && there->targetY == ty)
        return false;
    const core::ptr<Ball>& ball = balls.columns[x][y];
    if (!ball)
        return false;
    if (ball->kind == kGhostKind)
        return false;
    // Tokens fall straight, also through holes.
    if (ball->kind == kTokenKind) {
        if (dx != 0 || dy != 1)
            return false;
    } else if (!cells.columns[tx][ty].active) {
        return false;
    }
    if (dx != 0 && CanBeFedFromAbove(tx, ty))
        return false;
    ball->targetX = tx;
    ball->targetY = ty;
    reserved.columns[tx][ty] = true;
    if (moved.columns[x][y] && droppedCount > 0)
        --droppedCount;
    return true;
}

bool Board::CanBeFedFromAbove(int32_t x, int32_t y)
{
    for (int row = y - 1; row >= 0; --row) {
        const BoardCell& cell = cells.columns[x][row];
        if (cell.emitter)
            return true;
        if (!cell.active)
            return false;
        if (const core::ptr<Ball>& ball = balls.columns[x][row])
            return !ball->locked;
    }
    return false;
}

void Board::MoveBallToTarget(int32_t x, int32_t y)
{
    const core::ptr<Ball> ball = balls.columns[x][y];
    if (!ball || (ball->targetX == x && ball->targetY == y))
        return;
    // Chains are carried out from the lowest ball up.
    const int tx = ball->targetX, ty = ball->targetY;
    if (unsigned(tx) >= balls.width || unsigned(ty) >= balls.height) {
        ball->targetX = x;
        ball->targetY = y;
        return;
    }
    if (balls.columns[tx][ty])
        MoveBallToTarget(tx, ty);
    // A cell that has received a settled ball since the move was planned
    // stays with it: the move is cancelled, so no ball is lost.
    if (balls.columns[tx][ty]) {
        ball->targetX = x;
        ball->targetY = y;
        return;
    }
    balls.Set(tx, ty, ball);
    ball->SetCell(tx, ty);
    ball->SetBoard(*this);
    balls.Set(x, y, core::ptr<Ball>());
    moved.columns[tx][ty] = true;
    ++droppedCount;
    // Tokens are collected at the bottom row of the grid.
    // The type decides, not the kind number: a plain clone of a token keeps its kind.
    const Token* token = dynamic_cast<const Token*>(ball.get());
    if (ty == int(balls.height) - 1 && token != nullptr) {
        rules::CollectToken(*this, tx, ty, *token);
        balls.Set(tx, ty, core::ptr<Ball>());
    }
}

void Board::MoveBallsToTargets()
{
    for (int x = 0; x < int(balls.width); ++x)
        for (int y = 0; y < int(balls.height); ++y)
            MoveBallToTarget(x, y);
}

void Board::FillAll()
{
    for (int x = 0; x < int(balls.width); ++x)
        for (int y = 1; y < int(balls.height); ++y) {
            if (balls.columns[x][y] || !cells.columns[x][y].active || reserved.columns[x][y])
                continue;
            const core::ptr<Ball> ball = generator.CreateRandomBall();
            if (!ball)
                continue;
            ball->SetCell(x, y);
            ball->targetX = x;
            ball->targetY = y;
            balls.Set(x, y, ball);
            TryMove(x, y, 0, 1);
        }
}

} // namespace mz
