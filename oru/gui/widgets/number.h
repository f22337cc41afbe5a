// A whole number in a bitmap font bound to one data-context value (tag
// "number"). A change of the value is not shown at once: the number counts
// from what it shows to the new value, linearly, over the roll time. The
// window's rectangle follows the text, placed by the alignment at the left
// edge of the rectangle read from the element.
#pragma once

#include <cstdint>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace gui {

class Number : public DrawableWindow, public core::Context::Link
{
public:
    enum Align : int32_t { kLeft = 0, kRight = 1, kCenter = 2 };

    explicit Number(const TiXmlElement* element);
    ~Number() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;

    // The number the roll stands at for the time, from start towards
    // target over roll_time milliseconds, never past either end. A roll
    // time of 0 is over at once.
    static uint32_t RollValue(uint32_t start, uint32_t target, uint32_t elapsed, uint32_t roll_time);

    uint32_t GetShownValue() const { return shown_value; }
    bool IsRolling() const { return rolling; }
    uint32_t GetRollTime() const { return roll_time; }
    int32_t GetAlign() const { return align; }
    const core::ptr<render::TextMesh>& GetMesh() const { return mesh; }

private:
    void Load(const TiXmlElement* element);
    // A frame's roll toward the published value and, when the number
    // changed, its text and rectangle.
    void Advance();
    void Rebuild();

    math::Rect anchor;
    core::ptr<render::IFont> font;
    int32_t align = kLeft;
    float size = 0;
    core::ptr<render::TextMesh> mesh;
    uint32_t roll_start_value = 0;
    uint32_t roll_target = 0;
    uint32_t shown_value = 0;
    bool rolling = false;
    uint32_t roll_time = 1000;
    uint32_t roll_start_time = 0;
    bool rebuild = true;
    bool font_missing_logged_ = false;
};

} // namespace gui
