// A push button drawn from one picture per pointer state that cross-fades
// from the old state's picture to the new one (tag "progress_button"), with
// an optional translated caption. A button style with a text font supplies
// the caption's meshes, pictures, size, shadow and fade times.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"
#include "oru/math/vector2.h"

class TiXmlElement;

namespace render {
class TextMesh;
class Tile;
}

namespace gui {

class ProgressButton : public ClickableWindow
{
public:
    explicit ProgressButton(const TiXmlElement* element);
    ~ProgressButton() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;

    // How far the fade into the current state has come at now: 0 before any
    // time has passed, 1 and more once it is over; a fade time of 0 is over
    // as soon as any time has passed.
    static float FadeFraction(uint32_t elapsed, uint32_t fade_time);

    int32_t GetPreviousState() const { return previous_state; }
    uint32_t GetSwitch1() const { return switch1; }
    uint32_t GetSwitch2() const { return switch2; }
    const std::string& GetText() const { return text; }
    bool HasText() const { return has_text; }
    const core::ptr<render::TextMesh>& GetMesh(int32_t for_state) const;
    const math::Vector2& GetOffset(int32_t for_state) const;

protected:
    void OnStateChange() override;

private:
    void Load(const TiXmlElement* element);
    void ApplyStyle();
    void DrawPicture(int32_t for_state);

    core::ptr<render::Tile> default_tile;
    core::ptr<render::Tile> active_tile;
    core::ptr<render::Tile> pressed_tile;
    core::ptr<render::Tile> disabled_tile;
    core::ptr<render::Tile> shadow_tile;
    bool has_text = false;
    std::string text;
    core::ptr<render::TextMesh> meshes[3];
    math::Vector2 offsets[3];
    int32_t previous_state = kNormal;
    uint32_t change_time = 0;
    uint32_t switch1 = 0;
    uint32_t switch2 = 0;
};

} // namespace gui
