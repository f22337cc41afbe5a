// A texture page on Direct3D 8: one 32-bit managed texture, made on the
// device of the renderer installed in the render facade.
#pragma once

#include <string>

#include "compat/d3d8/d3d8.h"
#include "oru/render/base_texture.h"

namespace render {

class BaseTextureD3D8 : public BaseTexture
{
public:
    explicit BaseTextureD3D8(int side);
    // Gives back every reference to the texture.
    ~BaseTextureD3D8() override;

    using BaseTexture::Blit;
    // A whole picture's border in the page repeats the picture's outer
    // pixels.
    void Blit(PageRect* rect, const Image& picture, int sx, int sy, unsigned width, unsigned height) override;

    // Decodes a PNG or JPEG file into the rectangle, the picture inside its
    // border of one pixel; false when it cannot be decoded, does not fit the
    // rectangle exactly or the page has no texture.
    bool Decode(PageRect* rect, const std::string& file);

    // Null when the device refused to make it.
    IDirect3DTexture8* GetTexture() const { return texture_; }

private:
    IDirect3DTexture8* texture_ = nullptr;
};

} // namespace render
