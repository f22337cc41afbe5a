/*
 * Wraps a game sprite as an effect: updating and drawing are forwarded to the sprite, which each
 * element loads from its own file and every clone shares.
 */
#include "oru/effects/sprite_effect.h"

#include <tinyxml.h>

#include "oru/effects/factory.h"
#include "oru/game/sprite.h"

namespace effects {

SpriteEffect::SpriteEffect(const TiXmlElement* element) : Effect(element)
{
    if (const char* name = element->Attribute("filename"))
        sprite = core::ptr<game::Sprite>(new game::Sprite(std::string(name)));
}

SpriteEffect::~SpriteEffect() = default;

Effect* SpriteEffect::Clone() const
{
    auto* clone = new SpriteEffect();
    clone->position = position;
    clone->running = running;
    clone->children = children;
    clone->sprite = sprite;
    return clone;
}

Effect* SpriteEffect::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void SpriteEffect::Update()
{
    if (sprite)
        sprite->Update();
}

void SpriteEffect::UpdateAt(uint32_t time)
{
    if (sprite)
        sprite->Update(time);
}

void SpriteEffect::Draw()
{
    if (!sprite)
        return;
    // The sprite is shared, so each effect moves it to its own position just before drawing; the
    // last one drawn leaves it there.
    sprite->SetPosition(position);
    sprite->Draw();
}

Effect* SpriteEffect::Create(const TiXmlElement* element)
{
    return new SpriteEffect(element);
}

void RegisterSpriteEffect()
{
    Factory::Instance()->Register("sprite", &SpriteEffect::Create);
}

}  // namespace effects
