// A clickable line of text (tag "link"), laid out once in three colours:
// the window colour, "color_active" under the pointer and "color_pressed"
// while pressed. Clicks and "on_click" come from the clickable base.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace gui {

class Link : public ClickableWindow
{
public:
    explicit Link(const TiXmlElement* element);
    // Draws nothing.
    Link(const std::string& id, const math::Rect& rect);
    ~Link() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Load(const TiXmlElement* element);
    void Draw() override;
    // Without a text to show, nothing reaches the clickable base.
    void HandleEvent(const Event& event) override;

    const core::ptr<render::TextMesh>& GetText(int32_t pointer_state) const;
    int32_t GetAlign() const { return align; }

protected:
    core::ptr<render::IFont> font;
    core::ptr<render::TextMesh> normal_text;
    core::ptr<render::TextMesh> active_text;
    core::ptr<render::TextMesh> pressed_text;
    int32_t align = 0;
    float size = 0;
};

} // namespace gui
