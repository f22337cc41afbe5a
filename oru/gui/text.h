// One line of bitmap-font text in the window tree (tag "text"). It shows the
// value of its binding: a fixed text from the XML, passed through the
// translation table, or a data-context name ("value_key") that game code
// and scripts change. The text is laid out at draw time, only when the
// shown text changed; each layout makes the window's rectangle the text's
// box, placed by the alignment at the left edge of the XML rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace gui {

// A text size as a font takes it: truncated, NaN as 0, kept in the range of
// int (a size read as "1e999" is infinite).
int FontSize(float size);

class Text : public DrawableWindow, public core::Context::Link
{
public:
    enum Align : int32_t { kLeft = 0, kRight = 1, kCenter = 2 };

    explicit Text(const TiXmlElement* element);
    // The text is shown as given, not translated.
    Text(const std::string& id, const math::Rect& rect, const std::string& text,
         const core::ptr<render::IFont>& font, float size, int32_t align);
    ~Text() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;

    // The window property "text".
    Value GetTextProperty() const;
    void SetTextProperty(const Value& value);

    // "size" when given, else the font's line height (0 without a font).
    float GetLineHeight();

    const math::Rect& GetBaseRect() const { return base_rect; }
    const core::ptr<render::IFont>& GetFont() const { return font; }
    int32_t GetAlign() const { return align; }
    float GetSize() const { return size; }
    const std::string& GetShownText() const { return shown_text; }
    const core::ptr<render::TextMesh>& GetMesh() const { return mesh; }

protected:
    void LoadAttributes(const TiXmlElement* element);
    // Lays the text out again when it differs from the one shown.
    void Layout();

    math::Rect base_rect;
    core::ptr<render::IFont> font;
    int32_t align = kLeft;
    float size = 0;
    core::ptr<render::TextMesh> mesh;
    std::string shown_text;

private:
    void SetTranslated(const std::string& key);

    bool font_missing_logged_ = false;
    float line_height_ = -1;  // measured once; negative until then
};

} // namespace gui
