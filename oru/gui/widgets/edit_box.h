// The one-line text entry (tags "edit" and "editbox"): a text widget whose
// value the player types into. Characters are appended, Backspace removes
// the last one; each change is stored in the binding, published as the
// data-context name "$" and raised as "on_change"; Enter raises
// "on_enter". A blinking caret follows the text while the box holds the
// keyboard focus, which a press on it takes.
#pragma once

#include <cstdint>
#include <string>

#include "oru/effects/timer.h"
#include "oru/gui/text.h"

class TiXmlElement;

namespace gui {

class EditBox : public Text
{
public:
    explicit EditBox(const TiXmlElement* element);
    EditBox(const std::string& id, const math::Rect& rect, const core::ptr<render::IFont>& font, float size,
            int32_t align);
    ~EditBox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    // With no element only the defaults are set.
    void Load(const TiXmlElement* element);
    void Draw() override;
    // Only the caret's blink: no "on_update", no children, no transitions.
    void Update() override;
    void HandleEvent(const Event& event) override { Keydown(event); }
    void Keydown(const Event& event);

    bool IsCaretVisible() const { return caret_visible; }
    int32_t GetMaxSize() const { return max_size; }
    // Where the caret is drawn, in the parent's frame.
    math::Rect CaretRect() const;

protected:
    core::Timer blink_timer;
    bool caret_visible = false;
    int32_t max_size = -1;

private:
    void Store(const std::string& text);
};

} // namespace gui
