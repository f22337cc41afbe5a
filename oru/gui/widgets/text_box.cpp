/*
 * Lays out a fixed, localized text as word-wrapped lines of a bitmap font and draws them one under
 * another. Load reads the attributes, picks the text, translates it through Localization and calls
 * Layout once. Layout splits the text at blanks and hands each finished line to CloseLine.
 * CloseLine keeps the line's text, its mesh and its alignment offset in three vectors that always
 * grow together, and Draw walks those vectors by the same index.
 */
#include "oru/gui/widgets/text_box.h"

#include <tinyxml.h>

#include <cstdlib>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/math/round.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"
#include "oru/xml/localization.h"

namespace gui {

namespace {

// Looks the key up in the localization table; the widget keeps the translated message, not the
// key.
std::string Translate(const std::string& key)
{
    return core::Singleton<gui::Localization>::Instance()->GetMessage(key);
}

} // namespace

TextBox::TextBox(const TiXmlElement* element) : DrawableWindow(element)
{
    Load(element);
}

TextBox::~TextBox()
{
    lines.clear();
    text.clear();
    font.reset();
}

Window* TextBox::Create(const TiXmlElement* element)
{
    return new TextBox(element);
}

void TextBox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("textbox", &TextBox::Create);
}

void TextBox::Load(const TiXmlElement* element)
{
    line_spacing = 30.0f;
    if (const char* value = element->Attribute("size"))
        size = float(std::atof(value));
    if (const char* value = element->Attribute("linespace"))
        line_spacing = float(std::atof(value));
    const char* attribute = element->Attribute("text");
    if (attribute != nullptr)
        text = Translate(attribute);
    if (const char* value = element->Attribute("align")) {
        const std::string word = value;
        // Any word other than "right" or "center" gives left alignment.
        align = word == "right" ? 1 : word == "center" ? 2 : 0;
    }
    if (const char* name = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(name);
    const TiXmlNode* content = element->FirstChild();
    // Text content is read only when there is no "text" attribute, so the attribute wins when both
    // are present.
    if (attribute == nullptr && content != nullptr && content->ToText() != nullptr)
        text = Translate(content->Value());
    Layout();
}

void TextBox::CloseLine(const std::string& line)
{
    line_texts.push_back(line);
    // Built at scale 1 in the box's colour; the font is dereferenced unchecked, which holds
    // because Layout returns before any CloseLine when there is no font.
    core::ptr<render::TextMesh> mesh = font->BuildTextMesh(line, 1, color);
    lines.push_back(mesh);
    line_offsets.push_back(LineOffset(line));
}

float TextBox::LineOffset(const std::string& line) const
{
    if (align != 1 && align != 2)
        return 0.0f;
    // Measured without the blanks that end it: they take room but show
    // nothing, and would push the words off the middle.
    const size_t end = line.find_last_not_of(' ');
    const float used = end == std::string::npos ? 0.0f : font->MeasureWidth(line.substr(0, end + 1));
    // Example: in a box 200 wide, a line measuring 150 starts at 50 when right-aligned and at 25
    // when centred.
    const float spare = rect.right - rect.left - used;
    // Whole pixels, so the glyphs stay on the pixels the font put them on.
    return math::Round(align == 1 ? spare : spare / 2.0f);
}

void TextBox::Layout()
{
    if (!font) {
        if (!text.empty())
            core::Singleton<core::Log>::Instance()->Printf("Error: textbox #%s has no font", id.c_str());
        return;
    }
    const float width = rect.right - rect.left;
    std::string line;
    // Each word is appended with a blank after it. A word that would push the line, measured with
    // a leading blank, past the width starts a new line instead. A single word wider than the box
    // still ends up on a line of its own, overflowing it.
    for (const std::string& piece : core::Split(text, " ")) {
        if (font->MeasureWidth(line + " " + piece) > width) {
            CloseLine(line);
            line = piece + " ";
        } else {
            line += piece + " ";
        }
    }
    if (!line.empty())
        CloseLine(line);
}

void TextBox::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        renderer->SetFiltering(1);
        for (size_t i = 0; i < lines.size(); ++i) {
            const float offset = line_offsets[i];
            renderer->MultiplyWorld(math::Matrix::Translation(offset, 0, 0));
            if (lines[i])
                lines[i]->Draw(*renderer);
            // The offset is undone after each line and the next line moved down by line_spacing,
            // so each line's alignment applies to it alone.
            renderer->MultiplyWorld(math::Matrix::Translation(-offset, line_spacing, 0));
        }
        renderer->PopWorld();
    }
    EndDraw();
}

} // namespace gui
