// The push button (tag "button"): a clickable window drawn from one tile per
// pointer state, the new look laid over the old one for a short time after
// each change, a shadow under it, a look of its own while disabled, and a
// translated label drawn in its style's font.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"
#include "oru/gui/widgets/button_look.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class Tile;
class TextMesh;
}

namespace gui {

class Button : public ClickableWindow
{
public:
    explicit Button(const TiXmlElement* element);
    ~Button() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    void Update() override;

    const core::ptr<render::Tile>& GetStateTile(int32_t pointer_state) const { return look.StateTile(pointer_state); }
    const core::ptr<render::Tile>& GetDisabledTile() const { return look.disabled_tile; }
    const core::ptr<render::Tile>& GetShadowTile() const { return look.shadow_tile; }
    const std::string& GetText() const { return look.text; }
    const core::ptr<render::TextMesh>& GetTextMesh(int32_t pointer_state) const { return text_mesh[Index(pointer_state)]; }
    const math::Vector2& GetTextPos(int32_t pointer_state) const { return text_pos[Index(pointer_state)]; }
    int32_t GetPreviousState() const { return previous_state; }
    uint32_t GetSwitch1() const { return look.switch1; }
    uint32_t GetSwitch2() const { return look.switch2; }
    // How far the fade towards the current look has come, 0 to 1 (1 when
    // no fade runs), at the given game time.
    float FadeRatio(uint32_t now) const;

protected:
    void OnStateChange() override;

    ButtonLook look;
    std::array<core::ptr<render::TextMesh>, 3> text_mesh;
    std::array<math::Vector2, 3> text_pos;
    int32_t previous_state = kNormal;
    uint32_t change_time = 0;

private:
    static size_t Index(int32_t pointer_state) { return pointer_state >= 0 && pointer_state < 3 ? size_t(pointer_state) : 0; }
    void Load(const TiXmlElement* element);
    void ApplyStyle();
};

} // namespace gui
