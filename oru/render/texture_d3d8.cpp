/*
 * Wraps one Direct3D 8 texture whose fields the renderer fills in, and gives byte-level pixel
 * access to level 0 between Lock and Unlock. Lock records the level's own size and pitch, and the
 * pixel calls check against those, not against the size given by SetSize. A pixel is
 * bytesPerPixel_ bytes, lowest byte first.
 */
#include "oru/render/texture_d3d8.h"

#include <cstring>

#include "oru/core/log.h"
#include "oru/render/image.h"

namespace render {

TextureD3D8::~TextureD3D8()
{
    if (texture_ != nullptr)
        texture_->Release();
}

void TextureD3D8::SetSize(int width, int height)
{
    info_.Width = UINT(width);
    info_.Height = UINT(height);
}

void TextureD3D8::SetScale(float u, float v)
{
    scaleU_ = u;
    scaleV_ = v;
}

void TextureD3D8::Lock(bool readOnly)
{
    // A second Lock while locked is ignored, so one Unlock ends the lock.
    if (texture_ == nullptr || locked_)
        return;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture_->GetLevelDesc(0, &desc))
        || FAILED(texture_->LockRect(0, &lockedRect_, nullptr, readOnly ? D3DLOCK_READONLY : D3DLOCK_DISCARD))) {
        core::Singleton<core::Log>::Instance()->Printf("Can't lock texture");
        return;
    }
    lockedWidth_ = desc.Width;
    lockedHeight_ = desc.Height;
    locked_ = true;
}

void TextureD3D8::Unlock()
{
    if (!locked_)
        return;
    texture_->UnlockRect(0);
    locked_ = false;
}

uint8_t* TextureD3D8::PixelAddress(int x, int y) const
{
    // Refuses positions whose bytes would run past the row's pitch as well as those outside the
    // level; with 4 bytes per pixel and pitch 256, x 63 passes the pitch test and x 64 fails it.
    if (!locked_ || x < 0 || y < 0 || UINT(x) >= lockedWidth_ || UINT(y) >= lockedHeight_ || bytesPerPixel_ < 1
        || bytesPerPixel_ > 4 || (x + 1) * bytesPerPixel_ > lockedRect_.Pitch)
        return nullptr;
    return static_cast<uint8_t*>(lockedRect_.pBits) + size_t(y) * lockedRect_.Pitch + size_t(x) * bytesPerPixel_;
}

uint32_t TextureD3D8::GetPixel(int x, int y)
{
    const uint8_t* p = PixelAddress(x, y);
    if (p == nullptr)
        return 0;
    uint32_t value = 0;
    // Bytes are read lowest first: with 2 bytes per pixel, 0x34 then 0x12 give 0x1234.
    for (int i = 0; i < bytesPerPixel_; ++i)
        value |= uint32_t(p[i]) << (8 * i);
    return value;
}

void TextureD3D8::SetPixelRaw(int x, int y, uint32_t raw)
{
    uint8_t* p = PixelAddress(x, y);
    if (p == nullptr)
        return;
    for (int i = 0; i < bytesPerPixel_; ++i)
        p[i] = uint8_t(raw >> (8 * i));
}

void TextureD3D8::SetPixel(int x, int y, const math::Color& color)
{
    SetPixelRaw(x, y, PackColor(color.r, color.g, color.b, color.a));
}

void TextureD3D8::Fill(const math::Color& color)
{
    if (!locked_ || bytesPerPixel_ < 1 || bytesPerPixel_ > 4)
        return;
    const uint32_t packed = PackColor(color.r, color.g, color.b, color.a);
    uint8_t bytes[4] = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    auto* p = static_cast<uint8_t*>(lockedRect_.pBits);
    const size_t total = size_t(lockedHeight_) * size_t(lockedRect_.Pitch);
    // Steps through height times pitch bytes in pixel-sized strides, padding included: height 2,
    // pitch 16 and 4 bytes per pixel give 8 writes.
    for (size_t at = 0; at + size_t(bytesPerPixel_) <= total; at += size_t(bytesPerPixel_))
        std::memcpy(p + at, bytes, size_t(bytesPerPixel_));
}

void TextureD3D8::WriteRow(int row, const void* bytes, int length)
{
    if (!locked_ || bytes == nullptr || row < 0 || UINT(row) >= lockedHeight_ || length <= 0)
        return;
    // At most one pitch is copied: 300 bytes into a 256-byte pitch copies 256.
    const int n = length < lockedRect_.Pitch ? length : lockedRect_.Pitch;
    std::memcpy(static_cast<uint8_t*>(lockedRect_.pBits) + size_t(row) * lockedRect_.Pitch, bytes, size_t(n));
}

} // namespace render
