// The shared look of clickable widgets, read from a style file: a size, one
// tile per pointer state, a shadow, the label's font, colour and offset per
// state, and two fade times. Built once per file by the style cache and
// never changed afterwards.
#pragma once

#include <cstdint>

#include "oru/core/ptr.h"
#include "oru/math/color.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class IFont;
class Tile;
}

namespace gui {

class ButtonStyle
{
public:
    // Reads the children of the <style> element in document order.
    explicit ButtonStyle(const TiXmlElement* element);

    math::Vector2 size;
    // Variants the file does not give stay empty; readers put `tile` there.
    core::ptr<render::Tile> tile;
    core::ptr<render::Tile> tile_active;
    core::ptr<render::Tile> tile_pressed;
    core::ptr<render::Tile> tile_disabled;
    math::Color text_color;
    math::Color text_color_active;
    math::Color text_color_pressed;
    math::Color text_color_disabled;
    core::ptr<render::IFont> text_font;
    math::Vector2 text_adjust;
    math::Vector2 text_adjust_active;
    math::Vector2 text_adjust_pressed;
    math::Vector2 text_adjust_disabled;
    core::ptr<render::Tile> shadow;
    // Milliseconds; 0 means the widget keeps its own fade time.
    uint32_t switch_time1 = 0;
    uint32_t switch_time2 = 0;
};

} // namespace gui
