// An atlas texture: one rectangle of a texture page. It maps picture
// coordinates into the page, inside the rectangle's one-pixel border, and
// frees the rectangle when the last texture that shows it goes.
#pragma once

#include "oru/render/i_texture.h"

namespace render {

class BaseTextureD3D8;
struct PageRect;

class ProxyTexture : public ITexture
{
public:
    // Counts itself in the rectangle's use count.
    ProxyTexture(BaseTextureD3D8* page, PageRect* rect);
    ~ProxyTexture() override;
    ProxyTexture(const ProxyTexture&) = delete;
    ProxyTexture& operator=(const ProxyTexture&) = delete;

    math::Vector2 MapPoint(const math::Vector2& uv) const override;
    math::Rect MapRect(const math::Rect& uv) const override;
    // The rectangle's size, border included.
    int GetWidth() const override;
    int GetHeight() const override;
    float GetScaleU() const override { return 1.0f; }
    float GetScaleV() const override { return 1.0f; }
    // A page's pixels are not reached through its textures.
    void Lock(bool) override {}
    void Unlock() override {}
    uint32_t GetPixel(int, int) override { return 0; }
    void SetPixel(int, int, const math::Color&) override {}
    void SetPixelRaw(int, int, uint32_t) override {}
    void Fill(const math::Color&) override {}

    BaseTextureD3D8* GetPage() const { return page_; }
    PageRect* GetRect() const { return rect_; }

private:
    float MapU(float u) const;
    float MapV(float v) const;

    BaseTextureD3D8* page_;
    PageRect* rect_;
};

} // namespace render
