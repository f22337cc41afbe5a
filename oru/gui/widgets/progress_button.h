// A push button drawn from one picture per pointer state that cross-fades
// from the old state's picture to the new one (tag "progress_button"), with
// an optional translated caption. A button style with a text font supplies
// the caption's meshes, pictures, size, shadow and fade times.
#pragma once

#include <cstdint>
#include <string>

#include <array>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"
#include "oru/gui/widgets/button_look.h"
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
    uint32_t GetSwitch1() const { return look.switch1; }
    uint32_t GetSwitch2() const { return look.switch2; }
    const std::string& GetText() const { return look.text; }
    bool HasText() const { return look.has_text; }
    const core::ptr<render::TextMesh>& GetMesh(int32_t for_state) const;
    const math::Vector2& GetOffset(int32_t for_state) const;

protected:
    void OnStateChange() override;

private:
    void Load(const TiXmlElement* element);
    void ApplyStyle();

    ButtonLook look;
    std::array<core::ptr<render::TextMesh>, 3> meshes;
    math::Vector2 offsets[3];
    int32_t previous_state = kNormal;
    uint32_t change_time = 0;
};

} // namespace gui
