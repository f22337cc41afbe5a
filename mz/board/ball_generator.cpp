#include "mz/board/ball_generator.h"

#include "mz/board/ball_kinds.h"
#include "oru/core/log.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/game/sprite.h"

namespace mz {
namespace {

// Every kind number up to this one is a colour.
constexpr uint32_t kLastColourKind = 10;

} // namespace

void BallGenerator::AddKind(uint32_t kind, const core::ptr<game::Sprite>& sprite, uint32_t weight, uint32_t delay)
{
    // Each unit of weight is one bag entry.
    if (weight > kMaxWeight) {
        core::Singleton<core::Log>::Instance()->Printf("Ball kind %u: weight %u is more than %u, cut to it", kind,
                                                       weight, kMaxWeight);
        weight = kMaxWeight;
    }
    KindInfo& info = kinds[kind];
    info.delay = delay;
    info.weight = weight;
    info.sprite = sprite;
}

void BallGenerator::Clear()
{
    kinds.clear();
    bag.clear();
    colorBag.clear();
    counter = 0;
}

void BallGenerator::FillBag(std::vector<uint32_t>& target, bool coloursOnly) const
{
    target.clear();
    for (const auto& [kind, info] : kinds) {
        if (info.delay > counter || (coloursOnly && kind > kLastColourKind))
            continue;
        target.insert(target.end(), info.weight, kind);
    }
}

void BallGenerator::RebuildBag()
{
    FillBag(bag, false);
}

void BallGenerator::RebuildColorBag()
{
    FillBag(colorBag, true);
}

void BallGenerator::Advance()
{
    ++counter;
    RebuildBag();
}

uint32_t BallGenerator::Draw(const std::vector<uint32_t>& from)
{
    const int last = static_cast<int>(from.size()) - 1;
    return from[core::Singleton<core::Random>::Instance()->RangeInt(0, last)];
}

core::ptr<Ball> BallGenerator::CreateRandomBall()
{
    if (bag.empty())
        RebuildBag();
    if (colorBag.empty())
        RebuildColorBag();
    if (bag.empty())
        return core::ptr<Ball>();
    return CreateBall(Draw(bag));
}

core::ptr<Ball> BallGenerator::CreateBall(uint32_t kind)
{
    if (bag.empty())
        RebuildBag();
    if (colorBag.empty())
        RebuildColorBag();

    const auto found = kinds.find(kind);
    if (found == kinds.end())
        return core::ptr<Ball>();
    // The colour of a random-colour remover comes before anything is made.
    uint32_t colour = 0;
    if (kind == 16) {
        if (colorBag.empty())
            return core::ptr<Ball>();
        colour = Draw(colorBag);
    }

    core::ptr<game::Sprite> sprite;
    if (found->second.sprite) {
        sprite = core::ptr<game::Sprite>(found->second.sprite->Clone());
        if (resizeSprites)
            sprite->SetSize(spriteSize);
        sprite->DisableEffects(disableSpriteEffects);
    }

    Ball* ball = nullptr;
    switch (kind) {
    case 11: ball = new BadBall(sprite, ballSize, kind); break;
    case 12: ball = new RemoveRow(sprite, ballSize, kind); break;
    case 13: ball = new RemoveCol(sprite, ballSize, kind); break;
    case 14: ball = new RemoveCross(sprite, ballSize, kind); break;
    case 15: ball = new RemoveBlock(sprite, ballSize, kind); break;
    case 16: ball = new RemoveColor(sprite, ballSize, colour); break;
    case 17: ball = new RemoveDiagonalLeft(sprite, ballSize, kind); break;
    case 18: ball = new RemoveDiagonalRight(sprite, ballSize, kind); break;
    case 19: ball = new RemoveDiagonalCross(sprite, ballSize, kind); break;
    case 20: ball = new AddTime(sprite, ballSize, kind); break;
    case 21: ball = new ReplaterBall(sprite, ballSize, kind); break;
    case 22: ball = new MakeBadBall(sprite, ballSize, kind); break;
    default:
        if (kind >= 23 && kind <= 30)
            ball = new RemoveColor(sprite, ballSize, kind - 22);
        else
            ball = new Ball(sprite, ballSize, kind);
        break;
    }
    return core::ptr<Ball>(ball);
}

uint32_t BallGenerator::KindOfChar(char c)
{
    if (c >= '1' && c <= '8')
        return static_cast<uint32_t>(c - '0');
    switch (c) {
    case 'a': return 11;
    case 'e': return 12;
    case 'c': return 13;
    case 'd': return 14;
    case 'b': return 15;
    case 'f': return 16;
    case 'j': return 17;
    case 'i': return 18;
    case 'k': return 19;
    case 'l': return 20;
    case 'm': return 21;
    case 'n': return 22;
    // The single-colour removers, colours 1 to 8 in this order.
    case 'g': return 23;
    case 'h': return 24;
    case 'q': return 25;
    case 'o': return 26;
    case 'p': return 27;
    case 'r': return 28;
    case 's': return 29;
    case 't': return 30;
    default: return 0;
    }
}

core::ptr<Ball> BallGenerator::CreateBallFromChar(char c)
{
    const uint32_t kind = KindOfChar(c);
    if (kind == 0)
        return core::ptr<Ball>();
    return CreateBall(kind);
}

} // namespace mz
