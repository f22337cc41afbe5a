/*
 * Keeps a 32-by-32 rectangle and a tile for the pointer picture. SetTexture fetches the texture by
 * name and MoveToMouse puts the rectangle's corner at the mouse. Draw hands both to the installed
 * renderer, or does nothing when none is installed.
 */
#include "oru/render/cursor.h"

#include "oru/core/singleton.h"
#include "oru/input/mouse.h"
#include "oru/render/i_render.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"

namespace render {

void Cursor::SetTexture(const std::string& name)
{
    tile = Tile(core::Singleton<TextureManager>::Instance()->Get(name));
}

void Cursor::MoveToMouse()
{
    input::Mouse* mouse = core::Singleton<input::Mouse>::Instance();
    const int x = mouse->GetX();
    const int y = mouse->GetY();
    rect.MoveTo(static_cast<float>(x), static_cast<float>(y));
}

void Cursor::Draw()
{
    if (IRender* renderer = core::Singleton<Render>::Instance()->GetImplementation())
        renderer->DrawTile(rect, tile);
}

}  // namespace render
