/*
 * Reads a text effect's font, size, alignment and colour from XML, localises its text, and lays it
 * out once into a mesh that Draw places by alignment; clones share that mesh unless CloneWithText
 * builds a new one.
 */
#include "oru/effects/text_effect.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/effects/factory.h"
#include "oru/math/matrix.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/render.h"
#include "oru/render/text_mesh.h"
#include "oru/xml/localization.h"

namespace effects {

namespace {

std::string Localised(const std::string& key)
{
    return core::Singleton<gui::Localization>::Instance()->GetMessage(key);
}

// Truncated toward zero; a size beyond the integers (or not a number) is
// held at the nearest end (or 0) instead of overflowing.
int WholeSize(float size)
{
    if (!(size == size))
        return 0;
    if (size >= 2147483520.0f)
        return 2147483520;
    if (size <= -2147483520.0f)
        return -2147483520;
    return int(size);
}

}  // namespace

TextEffect::TextEffect(const TiXmlElement* element) : Effect(element)
{
    // The default size of 10 is the same size CloneWithText builds at.
    float size = 10.0f;
    std::string text;
    if (const char* value = element->Attribute("size"))
        size = core::ToFloat(value);
    // The text attribute is a localisation key, and when present it wins over any text inside the
    // element.
    const char* key = element->Attribute("text");
    if (key != nullptr)
        text = Localised(key);
    // Any other value, center included, keeps the default Center.
    if (const char* value = element->Attribute("align")) {
        const std::string name(value);
        if (name == "left")
            align = Align::Left;
        else if (name == "right")
            align = Align::Right;
    }
    if (const char* value = element->Attribute("color"))
        color = math::Color::FromHexString(value);
    if (const char* value = element->Attribute("font"))
        font = core::Singleton<render::FontManager>::Instance()->Get(value);
    if (key == nullptr) {
        // Only a text node that is the very first child counts; text placed after a child element
        // is ignored.
        const TiXmlNode* first = element->FirstChild();
        if (first != nullptr && first->ToText() != nullptr)
            text = Localised(first->ValueStr());
    }
    Build(text, WholeSize(size));
}

TextEffect::~TextEffect() = default;

void TextEffect::Build(const std::string& text, int size)
{
    // With no text or no font the mesh is left as it was: empty for a new effect, the shared one
    // for a clone.
    if (text.empty() || !font)
        return;
    mesh = font->BuildTextMesh(text, size, color);
}

Effect* TextEffect::Clone() const
{
    auto* clone = new TextEffect();
    clone->position = position;
    clone->running = running;
    clone->children = children;
    clone->align = align;
    clone->color = color;
    clone->font = font;
    clone->mesh = mesh;
    return clone;
}

Effect* TextEffect::CloneWithText(const std::string& text) const
{
    auto* clone = static_cast<TextEffect*>(Clone());
    // An empty text makes Build return early, so the clone keeps the original's mesh.
    clone->Build(text, 10);
    return clone;
}

void TextEffect::Draw()
{
    if (!mesh)
        return;
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer == nullptr)
        return;
    renderer->PushWorld();
    const float width = mesh->GetWidth();
    // Example: a mesh 40 wide at x 100 starts at 60 aligned right, 80 centred, 100 left.
    float x = position.x;
    if (align == Align::Right)
        x -= width;
    else if (align == Align::Center)
        x -= 0.5f * width;
    // The world matrix is restored after drawing, so later draws are unaffected by this
    // translation.
    renderer->MultiplyWorld(math::Matrix::Translation(x, position.y, 0.0f));
    mesh->Draw(*renderer);
    renderer->PopWorld();
}

Effect* TextEffect::Create(const TiXmlElement* element)
{
    return new TextEffect(element);
}

void RegisterTextEffect()
{
    Factory::Instance()->Register("text", &TextEffect::Create);
}

}  // namespace effects
