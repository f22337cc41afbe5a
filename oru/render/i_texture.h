// A texture as the rest of the engine sees it: its size, the mapping of
// 0-to-1 picture coordinates into the Direct3D texture that holds it, and
// pixel access between Lock and Unlock. Either a rectangle of a shared atlas
// page (ProxyTexture) or a texture of its own (TextureD3D8).
#pragma once

#include <cstdint>

#include "oru/math/color.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

namespace render {

class ITexture
{
public:
    virtual ~ITexture() = default;

    // Picture coordinates to the coordinates of the Direct3D texture bound
    // when drawing; unchanged unless the texture is part of a page.
    virtual math::Vector2 MapPoint(const math::Vector2& uv) const { return uv; }
    virtual math::Rect MapRect(const math::Rect& uv) const { return uv; }
    virtual int GetByteSize() const { return 0; }
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    virtual int GetDepth() const { return 0; }
    // The share of the Direct3D texture's width and height the picture holds.
    virtual float GetScaleU() const = 0;
    virtual float GetScaleV() const = 0;
    virtual void Lock(bool readOnly) = 0;
    virtual void Unlock() = 0;
    // Pixels are 0xAARRGGBB; only a locked texture answers or changes.
    virtual uint32_t GetPixel(int x, int y) = 0;
    virtual void SetPixel(int x, int y, const math::Color& color) = 0;
    virtual void SetPixelRaw(int x, int y, uint32_t raw) = 0;
    virtual void Fill(const math::Color& color) = 0;
};

} // namespace render
