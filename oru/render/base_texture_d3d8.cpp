#include "oru/render/base_texture_d3d8.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "compat/d3d8/d3dx8.h"
#include "oru/core/singleton.h"
#include "oru/render/image.h"
#include "oru/render/render.h"
#include "oru/render/render_d3d8.h"

namespace render {

namespace {

// The border repeats the picture's outer pixels: filtering at an edge then
// mixes the picture with itself, so pictures laid edge to edge join without
// a seam at any scale, and nothing of a neighbour in the page shows.
void RepeatEdges(uint8_t* bits, int pitch, int width, int height)
{
    if (width < 3 || height < 3)
        return;
    for (int y = 1; y < height - 1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * size_t(pitch));
        row[0] = row[1];
        row[width - 1] = row[width - 2];
    }
    std::memcpy(bits, bits + pitch, size_t(width) * 4);
    uint8_t* last = bits + size_t(height - 1) * size_t(pitch);
    std::memcpy(last, last - pitch, size_t(width) * 4);
}

} // namespace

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
    if (rect == nullptr || texture_ == nullptr)
        return;
    // Only the rectangle is locked, discarding it: the rest of the page
    // keeps its pixels, and the picture covers the rectangle.
    const int left = std::max(int(rect->rect.left), 0), top = std::max(int(rect->rect.top), 0);
    const int right = std::min(int(rect->rect.right), GetSide()), bottom = std::min(int(rect->rect.bottom), GetSide());
    if (left >= right || top >= bottom)
        return;
    const RECT area = {left, top, right, bottom};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture_->LockRect(0, &locked, &area, D3DLOCK_DISCARD))) {
        std::cerr << "Can't lock texture surface" << std::endl;
        return;
    }
    // Row by row, kept inside the rectangle and the picture.
    if (sx >= 0 && sy >= 0 && picture.pixels.size() >= size_t(picture.width) * picture.height) {
        const int rectLeft = int(rect->rect.left), rectTop = int(rect->rect.top);
        const int endX = std::min(right, rectLeft + int(std::min(width, picture.width)));
        const int endY = std::min(bottom, rectTop + int(std::min(height, picture.height)));
        for (int y = top; y < endY; ++y) {
            const int py = y - rectTop + sy;
            if (py >= int(picture.height))
                break;
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y - top) * locked.Pitch);
            const int px = left - rectLeft + sx;
            if (px >= int(picture.width) || endX <= left)
                continue;
            const int count = std::min(endX - left, int(picture.width) - px);
            std::memcpy(row, &picture.pixels[size_t(py) * picture.width + size_t(px)], size_t(count) * 4);
        }
    }
    const bool whole = sx == 0 && sy == 0 && width >= picture.width && height >= picture.height &&
                       left == int(rect->rect.left) && top == int(rect->rect.top) &&
                       right - left == int(picture.width) && bottom - top == int(picture.height);
    if (whole)
        RepeatEdges(static_cast<uint8_t*>(locked.pBits), locked.Pitch, right - left, bottom - top);
    texture_->UnlockRect(0);
}

bool BaseTextureD3D8::Decode(PageRect* rect, const std::string& file)
{
    if (rect == nullptr || texture_ == nullptr)
        return false;
    const LONG left = LONG(rect->rect.left), top = LONG(rect->rect.top);
    const LONG right = LONG(rect->rect.right), bottom = LONG(rect->rect.bottom);
    if (left < 0 || top < 0 || right > GetSide() || bottom > GetSide() || right - left < 3 || bottom - top < 3)
        return false;
    D3DXIMAGE_INFO header{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &header)) ||
        LONG(header.Width) != right - left - 2 || LONG(header.Height) != bottom - top - 2)
        return false;
    // The whole rectangle is claimed first, so the picture decodes straight
    // into it and the border is made of its edges where they lie, with no
    // copy of the picture aside.
    const RECT outer = {left, top, right, bottom};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture_->LockRect(0, &locked, &outer, D3DLOCK_DISCARD)))
        return false;
    texture_->UnlockRect(0);
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(texture_->GetSurfaceLevel(0, &surface)))
        return false;
    const RECT inner = {left + 1, top + 1, right - 1, bottom - 1};
    const bool decoded = SUCCEEDED(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, &inner, file.data(),
                                                                  UINT(file.size()), nullptr, D3DX_FILTER_NONE, 0,
                                                                  nullptr));
    surface->Release();
    if (!decoded || FAILED(texture_->LockRect(0, &locked, &outer, 0)))
        return false;
    RepeatEdges(static_cast<uint8_t*>(locked.pBits), locked.Pitch, right - left, bottom - top);
    texture_->UnlockRect(0);
    return true;
}

} // namespace render
