/*
 * Keeps the registry of ball kinds and two bags built from it: the bag lists every kind whose
 * delay the counter has reached, each repeated by its weight, and the colour bag does the same for
 * colours 1 to 8. The bags are rebuilt when found empty and by Advance. CreateBall then takes the
 * ball's number and class from the special-kind rows and gives it a fresh clone of the template
 * sprite.
 */
#include "mz/board/ball_generator.h"

#include "mz/board/ball_kinds.h"
#include "oru/core/log.h"
#include "oru/core/random.h"
#include "oru/core/singleton.h"
#include "oru/game/sprite.h"

namespace mz {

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
        // With delay 3 a kind stays out until the third Advance brings counter to 3.
        if (info.delay > counter || (coloursOnly && !IsColour(kind)))
            continue;
        // Weights 100 for kind 1 and 50 for kind 2 give 150 entries, so kind 1 comes up two times
        // in three; weight 0 adds none.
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
    // AddKind leaves the bags alone, so a kind registered while the bag is filled waits for the
    // next rebuild to enter the draw.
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
    // The number the ball carries: its kind, or a colour remover's colour,
    // drawn before anything is made.
    const SpecialKind* special = FindSpecialKind(kind);
    uint32_t number = kind;
    // Example: kind 25 carries colour 3 from its row, kind 16 a colour drawn from the colour bag,
    // kind 12 its own number.
    if (special && special->colour == SpecialKind::kDrawnColour) {
        if (colorBag.empty())
            return core::ptr<Ball>();
        number = Draw(colorBag);
    } else if (special && special->colour != SpecialKind::kOwnKind) {
        number = special->colour;
    }

    core::ptr<game::Sprite> sprite;
    // Without a template sprite the ball is made with an empty one.
    if (found->second.sprite) {
        sprite = core::ptr<game::Sprite>(found->second.sprite->Clone());
        if (resizeSprites)
            sprite->SetSize(spriteSize);
        sprite->DisableEffects(disableSpriteEffects);
    }
    return special ? special->make(sprite, ballSize, number) : core::ptr<Ball>(new Ball(sprite, ballSize, kind));
}

uint32_t BallGenerator::KindOfChar(char c)
{
    // Example: '3' gives colour kind 3; a letter is looked up in the special rows, so 'e' gives 12
    // and an unknown character gives 0.
    if (c >= '1' && c < char('1' + kColourCount))
        return kFirstColourKind + uint32_t(c - '1');
    for (const SpecialKind& special : SpecialKinds())
        if (special.letter == c)
            return special.kind;
    return 0;
}

core::ptr<Ball> BallGenerator::CreateBallFromChar(char c)
{
    const uint32_t kind = KindOfChar(c);
    if (kind == 0)
        return core::ptr<Ball>();
    return CreateBall(kind);
}

} // namespace mz
