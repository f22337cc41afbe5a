// The record in which every pointer and keyboard happening reaches a window.
// The sender builds it on its own stack for one HandleEvent call; no
// receiver keeps it.
//
//   window->HandleEvent(gui::Event(gui::Event::MouseDown, 0, point));
#pragma once

#include <cstdint>

#include "oru/math/vector2.h"

namespace gui {

struct Event
{
    enum Type : int32_t {
        MouseEnter = 0,
        MouseLeave = 1,
        MouseMove = 2,
        MouseDown = 3,
        MouseUp = 4,
        KeyDown = 5,
        KeyUp = 6,
        Char = 7,
    };

    // Pointer enter and leave: no code, no position.
    explicit Event(int32_t type_) : type(type_), code(-1) {}
    // A typed character. Only char and signed char land here; an int is a
    // key code.
    Event(int32_t type_, char character_) : type(type_), character(int8_t(character_)) {}
    Event(int32_t type_, signed char character_) : type(type_), character(int8_t(character_)) {}
    // Key down and up: a virtual-key code.
    Event(int32_t type_, int32_t code_) : type(type_), code(code_) {}
    // Pointer moves from the root: both positions given, no button.
    Event(int32_t type_, const math::Vector2& pos_, const math::Vector2& pos2_)
        : type(type_), pos(pos_), pos2(pos2_), code(-1)
    {
    }
    // Button down and up: the second position copies the first.
    Event(int32_t type_, int32_t code_, const math::Vector2& pos_)
        : type(type_), pos(pos_), pos2(pos_), code(code_)
    {
    }
    // Pointer moves passed down by a container.
    Event(int32_t type_, int32_t code_, const math::Vector2& pos_, const math::Vector2& pos2_)
        : type(type_), pos(pos_), pos2(pos2_), code(code_)
    {
    }

    int32_t type = MouseEnter;
    // In the frame of the receiver's own rectangle (its parent's
    // coordinates); for the capture holder, from the capture rectangle.
    math::Vector2 pos;
    // MouseMove: the pointer in root coordinates; otherwise a copy of pos.
    math::Vector2 pos2;
    // Button 0 left, 1 right, 2 middle, or a virtual-key code; -1 for none.
    int32_t code = -1;
    int8_t character = 0;
};

} // namespace gui
