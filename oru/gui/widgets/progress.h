// A bar showing a bound value as a filled fraction (tag "progress"): a back
// tile over the window, a front tile cut to the fraction from the left (or
// from the bottom when the window is taller than wide), a shadow over the
// fill and an optional effect riding on its leading edge. A change of the
// value jumps at once or glides over "animation_time" milliseconds.
#pragma once

#include <cstdint>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/effects/effect_list.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace effects {
class Effect;
}
namespace render {
class Tile;
}

namespace gui {

class Progress : public DrawableWindow, public core::Context::Link
{
public:
    explicit Progress(const TiXmlElement* element);
    ~Progress() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    void Update() override;
    // Every notification of the bound name.
    void Notify() override { OnValueChanged(); }
    virtual void OnValueChanged();

    bool IsVertical() const { return vertical; }
    bool IsAnimating() const { return animating; }
    float GetShown() const { return shown; }
    float GetTarget() const { return to; }
    const math::Rect& GetFrontRect() const { return front_rect; }
    const math::Rect& GetCutUv() const { return cut_uv; }
    const core::ptr<effects::Effect>& GetEffect() const { return effect; }

protected:
    bool vertical = false;
    core::ptr<render::Tile> back;
    core::ptr<render::Tile> front;
    core::ptr<render::Tile> shadow;
    math::Rect front_rect;
    math::Rect front_uv;
    math::Rect cut_uv;
    float animation_time = 1;
    bool has_effect = false;
    effects::EffectList effects;
    core::ptr<effects::Effect> effect;
    bool animating = false;
    float shown = 0;
    float from = 0;
    float to = 0;
    uint32_t start_time = 0;

private:
    void Load(const TiXmlElement* element);
    void Cut();
};

} // namespace gui
