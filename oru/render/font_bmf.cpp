/*
 * Loads a bitmap font from an XML description and its picture, then turns text into textured quads
 * one byte at a time. Load parses the stream and fetches the picture from the data name's folder.
 * ReadElements then passes each child to ReadGlyph or ReadKerning, which fill 256-entry tables of
 * tiles, quads, offsets and advances, plus a 256-by-256 kerning table. LayOut walks those tables
 * with a pen, BuildTextMesh writes the result into one vertex buffer, and MeasureWidth repeats
 * only the pen sum. A glyph's uv uses the picture size current when it is read.
 */
#include "oru/render/font_bmf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <tinyxml.h>

#include "oru/core/clock.h"
#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/i_stream.h"
#include "oru/io/stream_io.h"
#include "oru/math/round.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/i_vertex_buffer.h"
#include "oru/render/render.h"
#include "oru/render/text_mesh.h"
#include "oru/render/texture_manager.h"
#include "oru/xml/xml_parse.h"

namespace render {

namespace {

// A code attribute that names a glyph; codes of 256 and more name none.
std::optional<uint8_t> Code(const TiXmlElement* element, const char* attribute)
{
    const char* text = element->Attribute(attribute);
    if (text == nullptr)
        return std::nullopt;
    const uint32_t code = core::ToUInt(text);
    // Codes must fit the tables' 256 entries: "300" gives none, so that glyph or kerning pair is
    // skipped.
    if (code >= static_cast<uint32_t>(FontBMF::kCodes))
        return std::nullopt;
    return static_cast<uint8_t>(code);
}

std::optional<float> Number(const TiXmlElement* element, const char* attribute)
{
    const char* text = element->Attribute(attribute);
    if (text == nullptr)
        return std::nullopt;
    return core::ToFloat(text);
}

// Every piece of the name but the last, each followed by "/".
std::string FolderOf(const std::string& name)
{
    // For "data/fonts/title.xml" this gives "data/fonts/". A name with no "/" gives an empty
    // folder, so the picture is looked up by its bare name.
    std::vector<std::string> pieces = core::Split(name, "/");
    if (!pieces.empty())
        pieces.pop_back();
    std::string folder;
    for (const std::string& piece : pieces)
        folder += piece + "/";
    return folder;
}

uint8_t Byte(char c)
{
    // char may be signed, and the cast maps bytes above 127 to 128..255 instead of negative
    // indices into the 256-entry tables.
    return static_cast<uint8_t>(c);
}

}  // namespace

FontBMF::FontBMF(const core::ptr<io::IStream>& stream, const std::string& dataName)
{
    Load(stream, dataName);
}

void FontBMF::Load(const core::ptr<io::IStream>& stream, const std::string& dataName)
{
    // Without a stream the font keeps its default tables and has no texture.
    if (!stream) {
        core::GetLog().Printf("Error: definition is empty");
        return;
    }
    const uint32_t start = core::GetRealTime();

    // Parsed from a terminated copy: the text ends where the data ends.
    const std::string text = io::ReadAll(stream).value_or(std::string());
    // Named for its file, so the error line says which one.
    const std::string name = stream->GetName();
    TiXmlDocument document(name.empty() ? "font" : name);
    // A parse failure is logged and reported as a damaged file under the document's name, leaving
    // the font without glyphs.
    if (!core::ParseXml(document, text)) {
        core::GetLog().Print(std::string("Error loading font: ") + document.Value() + " : " + document.ErrorDesc());
        core::ReportDamagedFile(document.Value(), document.ErrorDesc());
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("font");
    const char* fileName = root != nullptr ? root->Attribute("filename") : nullptr;
    if (fileName == nullptr) {
        core::GetLog().Printf("Error: font %s names no picture", stream->GetName().c_str());
        return;
    }
    // By its data name, not the file the description came from: the picture
    // may come from another source than the description (a localised folder
    // that holds only one of them), and a source's own path (an absolute
    // localised folder) is no name the loader takes.
    const std::string path = FolderOf(dataName) + fileName;
    core::GetLog().Printf("Loading font bitmap from: %s", path.c_str());
    // An empty result only logs. Glyphs are still read, and LayOut then uses their uv unmapped.
    texture = core::Singleton<TextureManager>::Instance()->Get(path);
    if (!texture)
        core::GetLog().Printf("Error: font texture is not properly loaded");

    if (const char* value = root->Attribute("size"))
        SetSize(value, "size", size);
    if (std::optional<float> value = Number(root, "default_kerning"))
        defaultKerning = *value;
    // The fill happens after default_kerning is read and before ReadElements, so explicit pairs
    // override the default and not the other way round.
    for (auto& row : kerning)
        row.fill(defaultKerning);

    ReadElements(root);
    core::GetLog().Printf("Font loaded in %d ms", static_cast<int>(core::GetRealTime() - start));
}

bool FontBMF::SetSize(const char* text, const char* attribute, float& target)
{
    const float value = core::ToFloat(text);
    // Zero or a non-finite value is rejected and the target keeps its value; for example, "0"
    // leaves size at 512.
    if (value == 0.0f || !std::isfinite(value)) {
        core::GetLog().Printf("Error: font %s \"%s\" is not usable, keeping %g", attribute, text,
                     static_cast<double>(target));
        return false;
    }
    target = value;
    return true;
}

void FontBMF::ReadElements(const TiXmlElement* root)
{
    // Children are taken in document order, so a later entry for the same code or pair replaces an
    // earlier one.
    for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "symbol") {
            ReadGlyph(child, Dialect::Symbol);
        } else if (name == "common") {
            if (const char* value = child->Attribute("scaleW"))
                SetSize(value, "scaleW", size);
            if (const char* value = child->Attribute("scaleH")) {
                // SetSize writes into a copy, so a rejected scaleH leaves pageHeight unset and
                // heights keep falling back to the width.
                float height = pageHeight.value_or(size);
                if (SetSize(value, "scaleH", height))
                    pageHeight = height;
            }
        } else if (name == "char") {
            ReadGlyph(child, Dialect::Char);
        } else if (name == "chars") {
            for (const TiXmlElement* glyph = child->FirstChildElement(); glyph != nullptr;
                 glyph = glyph->NextSiblingElement())
                ReadGlyph(glyph, Dialect::Char);
        } else if (name == "kerning") {
            ReadKerning(child, true);
        } else if (name == "kernings") {
            for (const TiXmlElement* pair = child->FirstChildElement(); pair != nullptr;
                 pair = pair->NextSiblingElement())
                ReadKerning(pair, false);
        }
    }
}

void FontBMF::ReadGlyph(const TiXmlElement* element, Dialect dialect)
{
    const std::optional<uint8_t> code = Code(element, dialect == Dialect::Symbol ? "code" : "id");
    if (!code)
        return;
    const math::Rect rect(element);
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    math::Rect uv;
    // Glyphs no larger than one pixel each way keep a default uv. Otherwise pixels are divided by
    // the current picture size: with size 512, a rect from 64,0 to 96,32 gives uv 0.125,0 to
    // 0.1875,0.0625.
    if (width > 1.0f || height > 1.0f)
        uv = math::Rect(rect.left / size, rect.top / pageHeight.value_or(size), rect.right / size,
                        rect.bottom / pageHeight.value_or(size));
    glyphs[*code] = Tile(texture, uv);
    quads[*code] = math::Rect(0.0f, 0.0f, width, height);
    // Symbol entries leave offset and advance as they were, which is zero unless an earlier char
    // entry set them for that code.
    if (dialect != Dialect::Char)
        return;
    if (std::optional<float> value = Number(element, "xoffset"))
        offsets[*code].x = *value;
    if (std::optional<float> value = Number(element, "yoffset"))
        offsets[*code].y = *value;
    if (std::optional<float> value = Number(element, "xadvance"))
        advances[*code] = *value;
}

void FontBMF::ReadKerning(const TiXmlElement* element, bool codeForm)
{
    // The code form needs all three attributes. Otherwise the element is read as
    // first/second/amount, even when codeForm is true.
    if (codeForm && element->Attribute("code1") && element->Attribute("code2") &&
        element->Attribute("value")) {
        const std::optional<uint8_t> first = Code(element, "code1");
        const std::optional<uint8_t> second = Code(element, "code2");
        if (first && second)
            kerning[*first][*second] = *Number(element, "value");
        return;
    }
    const std::optional<uint8_t> first = Code(element, "first");
    const std::optional<uint8_t> second = Code(element, "second");
    const std::optional<float> amount = Number(element, "amount");
    if (first && second && amount)
        kerning[*first][*second] = *amount;
}

FontBMF::Layout FontBMF::LayOut(const std::string& text) const
{
    Layout layout;
    layout.glyphs.reserve(text.size());
    math::Vector2 pen;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = Byte(text[i]);
        math::Rect quad = quads[c];
        quad.Offset(pen.x + offsets[c].x, pen.y + offsets[c].y);
        if (i > 0)
            quad.Offset(kerning[Byte(text[i - 1])][c], 0.0f);

        // Whole pixels less half a pixel put texel centres on pixel centres.
        Placement placement;
        placement.position = math::Rect(math::Round(quad.left) - 0.5f, math::Round(quad.top) - 0.5f,
                                        math::Round(quad.right) - 0.5f, math::Round(quad.bottom) - 0.5f);
        // The texture's MapRect is used when a picture loaded; otherwise the stored uv is used as
        // is.
        placement.uv = texture ? texture->MapRect(glyphs[c].uv) : glyphs[c].uv;
        layout.glyphs.push_back(placement);

        layout.size.y = std::max(layout.size.y, quad.bottom - quad.top);
        // The pen moves by the advance less the offset; kerning moves only
        // the glyph.
        pen.x += advances[c] - offsets[c].x;
    }
    // The width is where the pen ends, the sum over bytes of advance less x offset: advances 12
    // and 9 with offsets 2 and 1 give 18.
    layout.size.x = pen.x;
    return layout;
}

// The size argument is unused; scale comes only from the font's tables.
core::ptr<TextMesh> FontBMF::BuildTextMesh(const std::string& text, int /*size*/, const math::Color& color)
{
    const Layout layout = LayOut(text);
    core::ptr<TextMesh> mesh(new TextMesh());
    mesh->size = layout.size;

    IRender* renderer = core::Singleton<Render>::Instance()->GetImplementation();
    // Without a renderer or buffer, the mesh carries its size but no parts, so it measures but
    // draws nothing.
    if (renderer == nullptr)
        return mesh;
    // Six vertices per byte, one pair of triangles each, matching the order written below.
    const uint32_t count = static_cast<uint32_t>(layout.glyphs.size()) * 6;
    IVertexBuffer* buffer = renderer->CreateVertexBuffer(count);
    if (buffer == nullptr)
        return mesh;
    mesh->parts.push_back(core::ptr<TextMesh::Part>(new TextMesh::Part(texture, buffer)));
    // The used count is set before locking, and the vertices are written between Lock and Unlock.
    buffer->SetUsedCount(count);
    buffer->Lock();
    uint32_t v = 0;
    for (const Placement& glyph : layout.glyphs) {
        const math::Rect& p = glyph.position;
        const math::Rect& uv = glyph.uv;
        // Two triangles: top-left, top-right, bottom-right; top-left,
        // bottom-right, bottom-left.
        buffer->SetVertex(v++, {p.left, p.top, 0.5f}, {uv.left, uv.top}, color);
        buffer->SetVertex(v++, {p.right, p.top, 0.5f}, {uv.right, uv.top}, color);
        buffer->SetVertex(v++, {p.right, p.bottom, 0.5f}, {uv.right, uv.bottom}, color);
        buffer->SetVertex(v++, {p.left, p.top, 0.5f}, {uv.left, uv.top}, color);
        buffer->SetVertex(v++, {p.right, p.bottom, 0.5f}, {uv.right, uv.bottom}, color);
        buffer->SetVertex(v++, {p.left, p.bottom, 0.5f}, {uv.left, uv.bottom}, color);
    }
    buffer->Unlock();
    return mesh;
}

float FontBMF::MeasureWidth(const std::string& text) const
{
    // This is the same pen sum as LayOut, so it equals LayOut(text).size.x without building
    // placements.
    float pen = 0.0f;
    for (char ch : text) {
        const uint8_t c = Byte(ch);
        pen += advances[c] - offsets[c].x;
    }
    return pen;
}

const Tile& FontBMF::GetGlyph(char c) const
{
    return glyphs[Byte(c)];
}

const Tile& FontBMF::GetGlyphTile(char c) const
{
    return glyphs[Byte(c)];
}

ITexture* FontBMF::GetTexture() const
{
    // Null when no picture was loaded.
    return texture.get();
}

}  // namespace render
