// The button of one named power-up of the selected player (tags
// "powerup_button", "powerupbutton"). It shows the usable level with a set
// of tiles per level, reveals the level's front tile by a clockwise wipe
// from 12 o'clock as the power-up fills, plays an effect when the power-up
// becomes ready, and on a press either arms it ("on_activate", a
// mouse-following effect) or, not ready, plays a refusal effect. An armed
// power-up shows its armed tile until it is used or a second press puts it
// back ("on_put_back"). While the power-up's filling is paused (the game is
// paused) a press is refused like one on a power-up that is not ready.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"

class Powerup;
class TiXmlElement;

namespace effects {
class Effect;
}

namespace render {
class Tile;
}

namespace gui {

// The tiles of one level; a copy shares them.
struct PowerupButtonEntry
{
    core::ptr<render::Tile> back;
    core::ptr<render::Tile> front;
    core::ptr<render::Tile> normal;
    core::ptr<render::Tile> active;
    core::ptr<render::Tile> pressed;
};

class PowerupButton : public ClickableWindow
{
public:
    explicit PowerupButton(const TiXmlElement* element);
    ~PowerupButton() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    // Follows the power-up only: no children, no "on_update", no transition.
    void Update() override;

    const core::ptr<Powerup>& GetPowerup() const { return powerup; }
    uint32_t GetLevel() const { return level; }
    float GetFilling() const { return filling; }
    const std::vector<PowerupButtonEntry>& GetEntries() const { return entries; }
    // The held power-up is the selected one: the board's next click uses it.
    bool IsArmed() const;

protected:
    void OnMouseDown(const math::Vector2& local, const Event& event) override;

private:
    // The front tile through the stencil, only the swept sector showing.
    void DrawWipe(const render::Tile& front);
    // The level's back, front (whole or wiped) and pointer-state tiles.
    void DrawLevel(const PowerupButtonEntry& entry);
    // A fresh clone of the prototype at the point, on the effect layer.
    void Play(const core::ptr<effects::Effect>& prototype) const;
    math::Vector2 Centre() const;

    core::ptr<Powerup> powerup;
    std::string name;
    core::ptr<render::Tile> disabled;
    core::ptr<render::Tile> unavailable;
    core::ptr<render::Tile> armed;
    core::ptr<effects::Effect> ready_effect;
    core::ptr<effects::Effect> not_ready_effect;
    core::ptr<effects::Effect> mouse_effect;
    std::vector<PowerupButtonEntry> entries;
    // Held from the power-up at the last update; 0 until it is found.
    uint32_t level = 0;
    float filling = 0;
};

} // namespace gui
