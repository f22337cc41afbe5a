/*
 * Draws one tile centred on the effect's position; the constructor measures the tile's rectangle
 * once, and each Draw moves that rectangle to the current position before drawing.
 */
#include "oru/effects/image_effect.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/effects/factory.h"
#include "oru/effects/transform_stack.h"
#include "oru/render/render.h"

namespace effects {

ImageEffect::ImageEffect(const TiXmlElement* element) : Effect(element)
{
    tile.Load(element);
    rect.Load(element);
    // A rectangle from 0 to 64 wide gives half_width 32.
    half_width = (rect.right - rect.left) / 2.0f;
    half_height = (rect.bottom - rect.top) / 2.0f;
}

Effect* ImageEffect::Clone() const
{
    auto* clone = new ImageEffect();
    clone->position = position;
    clone->running = running;
    clone->children = children;
    clone->tile = tile;
    clone->rect = rect;
    clone->half_width = half_width;
    clone->half_height = half_height;
    return clone;
}

Effect* ImageEffect::CloneWithText(const std::string& /*text*/) const
{
    return Clone();
}

void ImageEffect::Draw()
{
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer == nullptr)
        return;
    // Position (100, 50) with half sizes 32 and 16 puts the top-left corner at (68, 34).
    rect.MoveTo(position.x - half_width, position.y - half_height);
    // The stack's colour replaces the one read from the file.
    tile.SetColor(TransformStack::Instance()->GetColor());
    renderer->DrawTile(rect, tile);
}

Effect* ImageEffect::Create(const TiXmlElement* element)
{
    return new ImageEffect(element);
}

void RegisterImageEffect()
{
    Factory::Instance()->Register("image", &ImageEffect::Create);
}

}  // namespace effects
