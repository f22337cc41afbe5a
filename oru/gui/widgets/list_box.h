// A vertical list of one-line texts in rows of fixed height (tag
// "listbox"). The row under the pointer shows in the highlight colour;
// releasing a button over a row selects it, calls OnSelect and raises
// "on_change" with the row's text; the selected row sits on a coloured bar.
// Rows are added by code only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"
#include "oru/math/color.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace gui {

class ListBox : public DrawableWindow, public core::Context::Link
{
public:
    struct Item
    {
        ~Item();
        std::string text;
        core::ptr<render::TextMesh> normal;
        core::ptr<render::TextMesh> highlight;
    };

    explicit ListBox(const TiXmlElement* element);
    ListBox(const std::string& id, const math::Rect& rect, const core::ptr<render::IFont>& font, float size);
    ~ListBox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Load(const TiXmlElement* element);

    void AddItem(const std::string& text);
    void Clear();
    void SelectByText(const std::string& text);
    void RemoveByText(const std::string& text);
    void RemoveAt(int32_t index);
    void RemoveSelected();

    void Draw() override;
    // Nothing: no "on_update", no timed state transitions.
    void Update() override {}
    void HandleEvent(const Event& event) override;
    virtual void OnSelect() {}

    // The height of every row: "size" when positive, else the font's line
    // height, else 16.
    float RowHeight() const;
    // The row under a point of the parent's frame, or -1.
    int32_t RowAt(const math::Vector2& point) const;

    const std::vector<Item>& GetItems() const { return items; }
    int32_t GetSelection() const { return selection; }
    int32_t GetHover() const { return hover; }
    const math::Color& GetTextColor() const { return text_color; }
    const math::Color& GetSelColor() const { return sel_color; }
    const math::Color& GetMarkColor() const { return mark_color; }

protected:
    core::ptr<render::IFont> font;
    float size = 0;
    // "color"; the window colour of DrawableWindow reads the same attribute.
    math::Color text_color;
    math::Color sel_color;
    math::Color mark_color;
    std::vector<Item> items;
    int32_t selection = -1;
    int32_t hover = -1;

private:
    bool font_missing_logged_ = false;
    mutable float row_height_ = -1;  // without a "size": measured once
};

} // namespace gui
