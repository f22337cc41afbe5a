// The software mouse cursor: a picture drawn last in every frame with its
// top-left corner at the pointer, scaled into 32 by 32.
//
//   cursor.SetTexture("data/gfx/mouse/cursor1.png");
//   ... each frame, after everything else:
//   cursor.MoveToMouse();
//   cursor.Draw();
#pragma once

#include <string>

#include "oru/math/rect.h"
#include "oru/render/tile.h"

namespace render {

class Cursor
{
public:
    Cursor() = default;

    // The whole picture of that texture, opaque white; the rectangle stays.
    void SetTexture(const std::string& name);
    // Top-left corner to the mouse position, keeping the size.
    void MoveToMouse();
    // Draws the tile in the rectangle through the installed renderer.
    void Draw();

    const math::Rect& GetRect() const { return rect; }
    const Tile& GetTile() const { return tile; }

private:
    math::Rect rect{0.0f, 0.0f, 32.0f, 32.0f};
    Tile tile;
};

}  // namespace render
