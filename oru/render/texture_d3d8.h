// A stand-alone texture: a Direct3D texture of its own, with pixel access
// while locked. The renderer makes these and fills in their fields.
#pragma once

#include <cstdint>

#include "compat/d3d8/d3d8.h"
#include "compat/d3d8/d3dx8.h"
#include "oru/render/i_texture.h"

namespace render {

class TextureD3D8 : public ITexture
{
public:
    // No Direct3D texture, 4 bytes per pixel, scales 1, not locked.
    TextureD3D8() = default;
    // Gives back its one reference to the Direct3D texture.
    ~TextureD3D8() override;
    TextureD3D8(const TextureD3D8&) = delete;
    TextureD3D8& operator=(const TextureD3D8&) = delete;

    int GetByteSize() const override { return bytesPerPixel_ * GetWidth() * GetHeight(); }
    int GetWidth() const override { return int(info_.Width); }
    int GetHeight() const override { return int(info_.Height); }
    int GetDepth() const override { return int(info_.Depth); }
    float GetScaleU() const override { return scaleU_; }
    float GetScaleV() const override { return scaleV_; }
    // Level 0, read-only or for writing; "Can't lock texture" when refused.
    void Lock(bool readOnly) override;
    void Unlock() override;
    // Coordinates outside the locked level are ignored (0 for GetPixel).
    uint32_t GetPixel(int x, int y) override;
    void SetPixel(int x, int y, const math::Color& color) override;
    void SetPixelRaw(int x, int y, uint32_t raw) override;
    // Every position of the locked level, row ends included.
    void Fill(const math::Color& color) override;
    // Copies bytes to the start of a row of the locked level, cut at the
    // row's end.
    void WriteRow(int row, const void* bytes, int length);

    bool IsLocked() const { return locked_; }

    // Written by the renderer that makes the texture.
    IDirect3DTexture8* GetD3DTexture() const { return texture_; }
    void SetD3DTexture(IDirect3DTexture8* texture) { texture_ = texture; }
    IDirect3DTexture8** D3DTextureSlot() { return &texture_; }
    D3DXIMAGE_INFO& ImageInfo() { return info_; }
    void SetSize(int width, int height);
    void SetScale(float u, float v);
    int GetBytesPerPixel() const { return bytesPerPixel_; }
    void SetBytesPerPixel(int bytes) { bytesPerPixel_ = bytes; }

private:
    // The address of pixel (x, y) of the locked level, or null outside it.
    uint8_t* PixelAddress(int x, int y) const;

    IDirect3DTexture8* texture_ = nullptr;
    D3DXIMAGE_INFO info_{};
    D3DLOCKED_RECT lockedRect_{};
    UINT lockedWidth_ = 0;
    UINT lockedHeight_ = 0;
    bool locked_ = false;
    float scaleU_ = 1.0f;
    float scaleV_ = 1.0f;
    int bytesPerPixel_ = 4;
};

} // namespace render
