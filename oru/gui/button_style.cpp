/*
 * Builds a ButtonStyle from a style element in one pass over its children, handing each known tag
 * to a small reader for tiles, colours or times. Flags record which per-state colour and
 * text-offset variants the file gave. After the pass, every variant not given copies the normal
 * colour or offset, so the result does not depend on where "text_color" or "text_adjust" sits
 * among its variants. Unknown tags are skipped, and a later tag that carries a value replaces an
 * earlier one.
 */
#include "oru/gui/button_style.h"

#include <string>

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/render/font_manager.h"
#include "oru/render/i_font.h"
#include "oru/render/tile.h"

namespace gui {
namespace {

// Builds a new tile on every call, so a tile tag given twice replaces the earlier tile with a
// fresh one.
core::ptr<render::Tile> ReadTile(const TiXmlElement* element)
{
    return core::ptr<render::Tile>(new render::Tile(element));
}

// The colour in "value"; false when the element has none, so the field keeps
// what it held.
bool ReadColor(const TiXmlElement* element, math::Color* color)
{
    const char* value = element->Attribute("value");
    if (value == nullptr)
        return false;
    *color = math::Color::FromHex(value);
    return true;
}

// Works like ReadColor: without "value" it returns false and leaves the field alone, otherwise
// core::ToUInt turns the text into milliseconds.
bool ReadTime(const TiXmlElement* element, uint32_t* time)
{
    const char* value = element->Attribute("value");
    if (value == nullptr)
        return false;
    *time = core::ToUInt(value);
    return true;
}

} // namespace

ButtonStyle::ButtonStyle(const TiXmlElement* element)
{
    // Which state variants the file gave; the others copy the normal look
    // once every child has been read.
    bool color_active = false, color_pressed = false, color_disabled = false;
    bool adjust_active = false, adjust_pressed = false, adjust_disabled = false;

    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->Value();
        if (name == "size") {
            size = math::Vector2::FromXml(child);
        } else if (name == "text_adjust") {
            text_adjust = math::Vector2::FromXml(child);
        } else if (name == "text_adjust_active") {
            text_adjust_active = math::Vector2::FromXml(child);
            adjust_active = true;
        } else if (name == "text_adjust_pressed") {
            text_adjust_pressed = math::Vector2::FromXml(child);
            adjust_pressed = true;
        } else if (name == "text_adjust_disabled") {
            text_adjust_disabled = math::Vector2::FromXml(child);
            adjust_disabled = true;
        } else if (name == "tile") {
            tile = ReadTile(child);
        } else if (name == "tile_active") {
            tile_active = ReadTile(child);
        } else if (name == "tile_pressed") {
            tile_pressed = ReadTile(child);
        } else if (name == "tile_disabled") {
            tile_disabled = ReadTile(child);
        } else if (name == "shadow") {
            shadow = ReadTile(child);
        } else if (name == "text_font") {
            // A font tag without "name" keeps the font already held; a named one is looked up in
            // the shared font manager.
            if (const char* font = child->Attribute("name"))
                text_font = core::Singleton<render::FontManager>::Instance()->Get(font);
        } else if (name == "text_color") {
            ReadColor(child, &text_color);
        } else if (name == "text_color_active") {
            // The "|| color_active" keeps the flag set when a later tag of the same name has no
            // value. For example, a valued <text_color_active> followed by a bare one leaves the
            // flag true, so the colour given first is not overwritten by text_color after the
            // loop.
            color_active = ReadColor(child, &text_color_active) || color_active;
        } else if (name == "text_color_pressed") {
            color_pressed = ReadColor(child, &text_color_pressed) || color_pressed;
        } else if (name == "text_color_disabled") {
            color_disabled = ReadColor(child, &text_color_disabled) || color_disabled;
        } else if (name == "switch_time1") {
            ReadTime(child, &switch_time1);
        } else if (name == "switch_time2") {
            ReadTime(child, &switch_time2);
        }
    }

    // This runs after the loop so that defaults copy the final text_color. A file giving only
    // text_color_pressed, then text_color, keeps its pressed colour while active and disabled take
    // text_color.
    if (!color_active)
        text_color_active = text_color;
    if (!color_pressed)
        text_color_pressed = text_color;
    if (!color_disabled)
        text_color_disabled = text_color;
    // The offset flags are set as soon as the tag appears, because FromXml gives no sign of a
    // missing value.
    if (!adjust_active)
        text_adjust_active = text_adjust;
    if (!adjust_pressed)
        text_adjust_pressed = text_adjust;
    if (!adjust_disabled)
        text_adjust_disabled = text_adjust;
}

} // namespace gui
