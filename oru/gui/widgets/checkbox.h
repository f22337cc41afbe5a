// The check box drawn from textures (tag "checkbox"): one picture per
// pointer state and a checkmark over it while checked. Clicking toggles the
// bound truth value (see CheckableWindow).
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/checkable_window.h"

class TiXmlElement;

namespace render {
class ITexture;
class Tile;
}

namespace gui {

class Checkbox : public CheckableWindow
{
public:
    explicit Checkbox(const TiXmlElement* element);
    Checkbox(const std::string& id, const math::Rect& rect, const core::ptr<render::ITexture>& default_texture,
             const core::ptr<render::ITexture>& active_texture, const core::ptr<render::ITexture>& pressed_texture,
             const core::ptr<render::ITexture>& checkmark_texture);
    ~Checkbox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Load(const TiXmlElement* element);
    void Draw() override;
    // Nothing: no "on_update", no timed state transitions.
    void Update() override {}

    const core::ptr<render::Tile>& GetDefaultTile() const { return default_tile; }
    const core::ptr<render::Tile>& GetActiveTile() const { return active_tile; }
    const core::ptr<render::Tile>& GetPressedTile() const { return pressed_tile; }
    const core::ptr<render::Tile>& GetCheckmarkTile() const { return checkmark_tile; }

protected:
    core::ptr<render::Tile> default_tile;
    core::ptr<render::Tile> active_tile;
    core::ptr<render::Tile> pressed_tile;
    core::ptr<render::Tile> checkmark_tile;
};

} // namespace gui
