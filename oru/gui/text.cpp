/*
 * Builds text windows from XML or from code and draws them. LoadAttributes reads size, text,
 * alignment and font. Draw calls Layout, which rebuilds the mesh only when the value's string
 * differs from shown_text, then resizes rect starting from base_rect.
 */
#include "oru/gui/text.h"

#include <cmath>
#include <limits>

#include <tinyxml.h>

#include "oru/core/log.h"
#include "oru/core/property.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/text_mesh.h"
#include "oru/xml/localization.h"

namespace gui {

// NaN is checked first because it fails both comparisons. float(INT_MAX) rounds up to 2^31, so the
// >= test catches every value the int cast could not hold; for example, infinity gives INT_MAX.
int FontSize(float size)
{
    if (std::isnan(size))
        return 0;
    if (size >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (size <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(size);
}

Text::Text(const TiXmlElement* element) : DrawableWindow(element), core::Context::Link(element)
{
    LoadAttributes(element);
}

Text::Text(const std::string& id, const math::Rect& rect, const std::string& text,
           const core::ptr<render::IFont>& font_handle, float text_size, int32_t text_align)
    : DrawableWindow(id, rect)
{
    AddProperty("text", new core::Property<Text>(this, &Text::GetTextProperty, &Text::SetTextProperty));
    // Layout later overwrites rect with the text's box, so the given rectangle is kept as the
    // anchor.
    base_rect = rect;
    SetValue(Value(text));
    font = font_handle;
    size = text_size;
    align = text_align;
}

Text::~Text() = default;

Window* Text::Create(const TiXmlElement* element)
{
    return new Text(element);
}

void Text::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("text", &Text::Create);
}

void Text::SetTranslated(const std::string& key)
{
    SetValue(Value(core::Singleton<gui::Localization>::Instance()->GetMessage(key)));
}

void Text::LoadAttributes(const TiXmlElement* element)
{
    AddProperty("text", new core::Property<Text>(this, &Text::GetTextProperty, &Text::SetTextProperty));
    // The XML rectangle is copied before any layout can change rect.
    base_rect = rect;
    if (const char* value = element->Attribute("size"))
        size = core::ToFloat(value);
    // Kept so that inline element content is used only when there is no text attribute.
    const char* text = element->Attribute("text");
    if (text != nullptr)
        SetTranslated(text);
    // A missing or unknown align word leaves the text left-aligned.
    align = kLeft;
    if (const char* value = element->Attribute("align")) {
        const std::string word = value;
        if (word == "left")
            align = kLeft;
        else if (word == "right")
            align = kRight;
        else if (word == "center")
            align = kCenter;
    }
    if (const char* name = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(name);
    // Only a text node as the first child counts; for example, <text>Play</text> translates the
    // key Play.
    const TiXmlNode* content = element->FirstChild();
    if (text == nullptr && content != nullptr && content->ToText() != nullptr)
        SetTranslated(content->Value());
}

Value Text::GetTextProperty() const
{
    return GetValue();
}

void Text::SetTextProperty(const Value& value)
{
    SetValue(value);
}

void Text::Layout()
{
    const std::string text = GetValue().ToString();
    // An unchanged string means the current mesh and rect still hold. An empty first value matches
    // the initially empty shown_text, so no mesh is built.
    if (text == shown_text)
        return;
    shown_text = text;
    // The old mesh is dropped before any early return, so an empty text or a failed build draws
    // nothing.
    mesh.reset();
    if (text.empty())
        return;
    if (!font) {
        // Nothing can be laid out; said once, not every frame.
        if (!font_missing_logged_)
            core::Singleton<core::Log>::Instance()->Printf("Error: text #%s has no font", id.c_str());
        font_missing_logged_ = true;
        return;
    }
    mesh = font->BuildTextMesh(text, FontSize(size), color);
    if (!mesh)
        return;
    const float width = mesh->GetWidth();
    // Each layout starts again from base_rect, so alignment offsets do not accumulate.
    rect = base_rect;
    rect.SetSize(width, mesh->GetHeight());
    // Example: with a base left of 100 and a width of 40, right alignment gives a left of 60 and
    // centering gives 80.
    if (align == kRight)
        rect.MoveTo(rect.left - width, rect.top);
    else if (align == kCenter)
        rect.Offset(-width / 2, 0);
}

void Text::Draw()
{
    if (!BeginDraw())
        return;
    Layout();
    // The mesh is drawn translated to rect's top-left, and the world transform is restored
    // afterwards.
    if (mesh && renderer != nullptr) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        mesh->Draw(*renderer);
        renderer->PopWorld();
    }
    EndDraw();
}

float Text::GetLineHeight()
{
    // A positive size wins; otherwise the font is measured once and the result is cached in
    // line_height_.
    if (size > 0)
        return size;
    if (!font)
        return 0;
    if (line_height_ < 0) {
        // The tallest glyph of the printable characters.
        std::string sample;
        for (int c = 32; c < 127; ++c)
            sample.push_back(char(c));
        core::ptr<render::TextMesh> probe = font->BuildTextMesh(sample, 0, color);
        // A failed probe caches 0, so the measurement is not retried.
        line_height_ = probe ? probe->GetHeight() : 0;
    }
    return line_height_;
}

} // namespace gui
