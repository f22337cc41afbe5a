/*
 * A clickable line of text. Load builds three meshes of the same text, one per pointer state, and
 * shrinks the window's rectangle to the text's size, placed by the alignment. GetText picks the
 * mesh for a state, and Draw translates that mesh to the rectangle's corner. HandleEvent passes
 * events to the clickable base only once a normal mesh exists. A link without a font is disabled
 * and draws nothing.
 */
#include "oru/gui/widgets/link.h"

#include <tinyxml.h>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/gui/text.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/i_render.h"
#include "oru/render/text_mesh.h"

namespace gui {

Link::Link(const TiXmlElement* element) : ClickableWindow(element)
{
    Load(element);
}

Link::Link(const std::string& window_id, const math::Rect& area) : ClickableWindow(window_id, area) {}

Link::~Link()
{
    pressed_text.reset();
    active_text.reset();
    normal_text.reset();
    font.reset();
}

Window* Link::Create(const TiXmlElement* element)
{
    return new Link(element);
}

void Link::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("link", &Link::Create);
}

const core::ptr<render::TextMesh>& Link::GetText(int32_t pointer_state) const
{
    // kHover gives the active mesh, kPressed the pressed one, and any other state the normal one.
    return pointer_state == kHover ? active_text : pointer_state == kPressed ? pressed_text : normal_text;
}

void Link::Load(const TiXmlElement* element)
{
    if (const char* value = element->Attribute("size"))
        size = core::ToFloat(value);
    const char* text_attribute = element->Attribute("text");
    std::string text = text_attribute != nullptr ? text_attribute : "";
    // An unknown word keeps alignment 0, which lays the text out as left.
    align = 0;
    if (const char* value = element->Attribute("align")) {
        const std::string word = value;
        if (word == "left")
            align = 0;
        else if (word == "right")
            align = 1;
        else if (word == "center")
            align = 2;
    }
    // Both state colours start from the window colour, so a missing attribute shows that state
    // like the normal one.
    math::Color active_color = color;
    math::Color pressed_color = color;
    if (const char* value = element->Attribute("color_active"))
        active_color = math::Color::FromHex(value);
    if (const char* value = element->Attribute("color_pressed"))
        pressed_color = math::Color::FromHex(value);
    if (const char* name = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(name);
    const TiXmlNode* content = element->FirstChild();
    // A "text" attribute wins even when empty. The element's first child is used only when the
    // attribute is absent and that child is a text node.
    if (text_attribute == nullptr && content != nullptr && content->ToText() != nullptr)
        text = content->Value();
    // A link the player cannot see is not hit.
    if (!font) {
        core::Singleton<core::Log>::Instance()->Printf("Error: link #%s has no font", id.c_str());
        enabled = false;
        return;
    }
    normal_text = font->BuildTextMesh(text, FontSize(size), color);
    active_text = font->BuildTextMesh(text, FontSize(size), active_color);
    pressed_text = font->BuildTextMesh(text, FontSize(size), pressed_color);
    // Without a normal mesh, the rectangle keeps its loaded size and HandleEvent ignores every
    // event.
    if (!normal_text)
        return;
    // The loaded top-left is the anchor for the text-sized rectangle. With x 100 and w 40, right
    // alignment spans 60 to 100, centre 80 to 120 and left 100 to 140.
    const float x = rect.left;
    const float y = rect.top;
    const float w = normal_text->GetWidth();
    const float h = normal_text->GetHeight();
    rect = math::Rect(0, 0, w, h);
    if (align == 1)
        rect.MoveTo(x - w, y);
    else if (align == 2)
        rect.MoveTo(x - w / 2, y);
    else
        rect.MoveTo(x, y);
}

void Link::HandleEvent(const Event& event)
{
    if (normal_text)
        ClickableWindow::HandleEvent(event);
}

void Link::Draw()
{
    if (!BeginDraw())
        return;
    if (renderer != nullptr) {
        renderer->PushWorld();
        // The mesh is drawn with the world moved to the rectangle's top-left. The push and pop
        // keep that translation from reaching later drawing.
        renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0));
        if (const core::ptr<render::TextMesh>& text = GetText(state))
            text->Draw(*renderer);
        renderer->PopWorld();
    }
    EndDraw();
}

} // namespace gui
