#include "oru/render/base_texture_d3d8.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "oru/core/singleton.h"
#include "oru/render/image.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace render {

BaseTextureD3D8::BaseTextureD3D8(int side) : BaseTexture(side)
{
    auto* renderer = dynamic_cast<RenderD3D8*>(core::Singleton<Render>::Instance()->GetImplementation());
    IDirect3DDevice8* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    // Without a texture the page still packs; it only shows nothing.
    if (device != nullptr && side > 0)
        device->CreateTexture(UINT(side), UINT(side), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_);
}

BaseTextureD3D8::~BaseTextureD3D8()
{
    if (texture_ != nullptr) {
        while (texture_->Release() > 0) {
        }
        texture_ = nullptr;
        std::cerr << "REMOVING BaseTextureD3D8" << std::endl;
    }
}

void BaseTextureD3D8::Blit(PageRect* rect, const Image& picture, int sx, int sy, unsigned width, unsigned height)
{
    // Level 0, locked whole; the rest of the page keeps its pixels.
    IDirect3DSurface8* surface = nullptr;
    D3DLOCKED_RECT locked{};
    if (texture_ == nullptr || FAILED(texture_->GetSurfaceLevel(0, &surface))) {
        std::cerr << "Can't lock texture surface" << std::endl;
        return;
    }
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_DISCARD))) {
        surface->Release();
        std::cerr << "Can't lock texture surface" << std::endl;
        return;
    }
    // Row by row, kept inside the rectangle, the page and the picture.
    if (rect != nullptr && sx >= 0 && sy >= 0 && picture.pixels.size() >= size_t(picture.width) * picture.height) {
        const int left = int(rect->rect.left), top = int(rect->rect.top);
        const int right = std::min({int(rect->rect.right), GetSide(), left + int(std::min(width, picture.width))});
        const int bottom =
            std::min({int(rect->rect.bottom), GetSide(), top + int(std::min(height, picture.height))});
        for (int y = std::max(top, 0); y < bottom; ++y) {
            const int py = y - top + sy;
            if (py >= int(picture.height))
                break;
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
            for (int x = std::max(left, 0); x < right; ++x) {
                const int px = x - left + sx;
                if (px >= int(picture.width))
                    break;
                row[x] = picture.pixels[size_t(py) * picture.width + size_t(px)];
            }
        }
    }
    // Done with the surface.
    surface->UnlockRect();
    surface->Release();
}

} // namespace render
