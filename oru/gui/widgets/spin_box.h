// An integer from the data context changed by a fixed step (tag "spinbox"):
// a click on the square at the right end adds the step, one on the square
// at the left end takes it away, within the minimum and maximum; the number
// is drawn between them. Every such click raises "on_change".
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/clickable_window.h"
#include "oru/math/rect.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
class Tile;
}

namespace gui {

class SpinBox : public ClickableWindow, public core::Context::Link
{
public:
    explicit SpinBox(const TiXmlElement* element);
    ~SpinBox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;

    const math::Rect& GetDecrementSquare() const { return decrement_square; }
    const math::Rect& GetIncrementSquare() const { return increment_square; }
    int32_t GetMinimum() const { return minimum; }
    int32_t GetMaximum() const { return maximum; }
    int32_t GetStep() const { return step; }
    const std::string& GetDisplayedText() const { return displayed_text; }
    const core::ptr<render::TextMesh>& GetMesh() const { return mesh; }

protected:
    void OnClick(const math::Vector2& local) override;

private:
    math::Rect decrement_square;
    math::Rect increment_square;
    int32_t minimum = INT32_MIN;
    int32_t maximum = INT32_MAX;
    int32_t step = 1;
    core::ptr<render::IFont> font;
    std::string displayed_text;
    core::ptr<render::Tile> decrement_tile;
    core::ptr<render::Tile> increment_tile;
    core::ptr<render::TextMesh> mesh;
    bool font_missing_logged_ = false;
};

} // namespace gui
