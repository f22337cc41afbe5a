// What the push button (Button) and the progress button (ProgressButton)
// share: the picture of each pointer state, the one shown alone while
// disabled and the shadow, the fade times and the translated caption, read
// from the same attributes and replaced by the same style fields; and the
// cross-fade between two state pictures. The size and the caption's place
// stay with each widget.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class IRender;
class TextMesh;
class Tile;
}

namespace gui {

class ButtonStyle;

struct ButtonLook {
    core::ptr<render::Tile> default_tile;
    core::ptr<render::Tile> active_tile;
    core::ptr<render::Tile> pressed_tile;
    core::ptr<render::Tile> disabled_tile;
    core::ptr<render::Tile> shadow_tile;
    bool has_text = false;
    std::string text;
    // Fade times into the normal and the hover state; none into pressed.
    uint32_t switch1 = 0;
    uint32_t switch2 = 0;

    // "default", "active", "pressed", "disabled" and "shadow" (each the
    // whole texture from the cache, in opaque white), "switch1", "switch2"
    // and "text" (a translation key); an absent attribute leaves its field.
    void Load(const TiXmlElement* element);
    // From a style with a text font: the caption in the normal, hover and
    // pressed colours (returned), and the style's pictures, shadow and
    // non-zero fade times over those of the attributes.
    std::array<core::ptr<render::TextMesh>, 3> TakeStyle(const ButtonStyle& style);
    // The default, active or pressed picture; the default one for any other
    // state.
    const core::ptr<render::Tile>& StateTile(int32_t state) const;
    uint32_t FadeTime(int32_t state) const;
    // The state's picture over the whole rectangle; while the fade runs
    // (fraction below 1) the previous state's picture goes first, whole, and
    // the current one over it at alpha fraction.
    void DrawPictures(render::IRender& renderer, const math::Rect& rect, int32_t previous, int32_t state,
                      float fraction) const;
};

// How far a fade of fade_time ms has come after elapsed ms: 0 before any
// time has passed, 1 and more once it is over; a fade time of 0 is over as
// soon as any time has passed.
float FadeFraction(uint32_t elapsed, uint32_t fade_time);

// The caption at offset from the rectangle's top-left corner, filtered;
// only the transform when there is no mesh.
void DrawCaption(render::IRender& renderer, const math::Rect& rect, const math::Vector2& offset,
                 const core::ptr<render::TextMesh>& mesh);

} // namespace gui
