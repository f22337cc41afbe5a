/*
 * A list of text rows that all share one height. AddItem builds a normal and a highlight mesh for
 * each row, and RowAt turns a pointer position into a row index. HandleEvent keeps the hover and
 * selection indices up to date from mouse events. Removals shift both indices so they stay on
 * their rows, and Clear resets them to -1. Draw stacks the rows down from the rectangle's top and
 * puts the selected row on a bar in mark_color.
 */
#include "oru/gui/widgets/list_box.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/gui/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"

namespace gui {
namespace {

constexpr float kFallbackRowHeight = 16;

} // namespace

ListBox::Item::~Item()
{
    highlight.reset();
    normal.reset();
    text.clear();
}

// All colours start at zero; Load overrides those that the element names.
ListBox::ListBox(const TiXmlElement* element)
    : DrawableWindow(element), core::Context::Link(element), text_color(0, 0, 0, 0), sel_color(0, 0, 0, 0),
      mark_color(0, 0, 0, 0)
{
    Load(element);
}

ListBox::ListBox(const std::string& window_id, const math::Rect& area, const core::ptr<render::IFont>& list_font,
                 float row_size)
    : DrawableWindow(window_id, area), font(list_font), size(row_size), text_color(1, 1, 1, 1),
      sel_color(1, 0, 0, 1), mark_color(0, 0, 0, 0)
{
    // A code-built list is enabled and clipped like a loaded one, but gets none of Load's
    // defaults, such as the fixed mark colour.
    enabled = true;
    clip = true;
}

ListBox::~ListBox()
{
    items.clear();
    font.reset();
}

Window* ListBox::Create(const TiXmlElement* element)
{
    return new ListBox(element);
}

void ListBox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("listbox", &ListBox::Create);
}

void ListBox::Load(const TiXmlElement* element)
{
    hover = -1;
    enabled = true;
    clip = true;
    if (const char* name = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(name);
    if (const char* value = element->Attribute("size"))
        size = float(std::atof(value));
    if (const char* value = element->Attribute("color"))
        text_color = math::Color::FromHex(value);
    if (const char* value = element->Attribute("sel_color"))
        sel_color = math::Color::FromHex(value);
    // The default mark colour is set before the attribute is read, so only "mark_color" changes
    // it.
    mark_color = math::Color::FromHex("ad64b0");
    if (const char* value = element->Attribute("mark_color"))
        mark_color = math::Color::FromHex(value);
    // The transform is reset here; RowAt reads it back when it maps pointer positions.
    SetTransform(math::Matrix::Identity);
}

float ListBox::RowHeight() const
{
    // A positive, finite "size" is used as is. NaN, infinite or non-positive sizes fall through to
    // measuring.
    if (size > 0 && std::isfinite(size))
        return size;
    // row_height_ starts at -1, so the measurement runs at most once and later calls return the
    // cached value.
    if (row_height_ > 0)
        return row_height_;
    row_height_ = kFallbackRowHeight;
    if (font) {
        // Measured once: drawing builds nothing.
        std::string sample;
        // The sample holds every printable ASCII character, codes 32 to 126, so the probe's height
        // spans all of them.
        for (int c = 32; c < 127; ++c)
            sample.push_back(char(c));
        core::ptr<render::TextMesh> probe = font->BuildTextMesh(sample, 0, text_color);
        // A missing probe or one of zero height leaves the 16 set above.
        if (probe && probe->GetHeight() > 0)
            row_height_ = probe->GetHeight();
    }
    return row_height_;
}

void ListBox::AddItem(const std::string& text)
{
    // The row is appended before the font check, so it counts for indices and RowAt even when it
    // has no meshes.
    items.emplace_back();
    Item& item = items.back();
    item.text = text;
    if (!font) {
        // The row exists but shows nothing; said once.
        if (!font_missing_logged_)
            core::Singleton<core::Log>::Instance()->Printf("Error: listbox #%s has no font", id.c_str());
        font_missing_logged_ = true;
        return;
    }
    // The highlight mesh uses sel_color and serves both the hovered and the selected row.
    item.normal = font->BuildTextMesh(text, FontSize(size), text_color);
    item.highlight = font->BuildTextMesh(text, FontSize(size), sel_color);
}

void ListBox::Clear()
{
    items.clear();
    selection = -1;
    hover = -1;
}

void ListBox::SelectByText(const std::string& text)
{
    // Only the first row with equal text is selected. No match leaves the selection unchanged.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == text) {
            selection = int32_t(i);
            return;
        }
    }
}

void ListBox::RemoveByText(const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == text) {
            RemoveAt(int32_t(i));
            return;
        }
    }
}

void ListBox::RemoveAt(int32_t index)
{
    // An out-of-range index, including the -1 of no selection, does nothing, so RemoveSelected
    // without a selection removes nothing.
    if (index < 0 || size_t(index) >= items.size())
        return;
    items.erase(items.begin() + index);
    // The marks follow their rows: the removed row's become none, those
    // below it move up with it.
    for (int32_t* mark : {&selection, &hover}) {
        // Example: with selection 3, removing row 1 makes it 2 and removing row 3 makes it -1; a
        // mark above the removed row stays as it was.
        if (*mark == index)
            *mark = -1;
        else if (*mark > index)
            --*mark;
    }
}

void ListBox::RemoveSelected()
{
    RemoveAt(selection);
}

int32_t ListBox::RowAt(const math::Vector2& point) const
{
    // The point's y is shifted by the transform's m[7] entry before rows are counted from
    // rect.top.
    const double y = double(point.y) - double(transform.m[7]);
    // Rows are found with ceil minus one: with rect.top 0 and a height of 20, y 25 gives
    // ceil(1.25) - 1 = 1, and y 40 also gives row 1.
    const double r = std::ceil((y - double(rect.top)) / double(RowHeight())) - 1;
    // The test is written as !(r >= 0), so a NaN result gives -1, as do rows past the end.
    if (!(r >= 0) || r >= double(items.size()))
        return -1;
    return int32_t(r);
}

void ListBox::HandleEvent(const Event& event)
{
    switch (event.type) {
    case Event::MouseMove:
        hover = RowAt(event.pos);
        break;
    case Event::MouseLeave:
        hover = -1;
        break;
    case Event::MouseUp: {
        const int32_t row = RowAt(event.pos);
        if (row < 0)
            break;
        // Only a release over a row changes the selection; a release elsewhere keeps it.
        selection = row;
        OnSelect();
        // Read after the hook, which may have rebuilt the rows.
        if (selection >= 0 && size_t(selection) < items.size())
            CallHandlerString("on_change", items[size_t(selection)].text);
        break;
    }
    default:
        break;
    }
}

void ListBox::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        const float height = RowHeight();
        // The bar is the full rectangle width and one row tall, and is drawn in each row's
        // translated frame.
        const math::Rect bar(0, 0, rect.right - rect.left, height);
        float y = 0;
        for (size_t i = 0; i < items.size(); ++i, y += height) {
            const Item& item = items[i];
            renderer->PushWorld();
            renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top + y, 0));
            const render::TextMesh* shown = item.normal.get();
            // The selection is checked first, so a selected row under the pointer still shows its
            // bar. Hover alone only swaps in the highlight text.
            if (int32_t(i) == selection) {
                renderer->FillRect(bar, mark_color);
                shown = item.highlight.get();
            } else if (int32_t(i) == hover) {
                shown = item.highlight.get();
            }
            // A row added without a font has no meshes and leaves an empty band.
            if (shown != nullptr)
                shown->Draw(*renderer);
            renderer->PopWorld();
        }
    }
    EndDraw();
}

} // namespace gui
