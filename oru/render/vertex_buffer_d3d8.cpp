/*
 * Collects vertices in a float staging array while locked and packs them into the Direct3D buffer
 * at Unlock, so colours can be changed per vertex before packing. The staging array is made at the
 * first successful Lock and reused afterwards.
 */
#include "oru/render/vertex_buffer_d3d8.h"

#include <algorithm>
#include <cstring>

#include "oru/render/vertex_color.h"

namespace render {

VertexBufferD3D8::~VertexBufferD3D8()
{
    if (buffer_ != nullptr)
        while (buffer_->Release() > 0) {
        }
}

void VertexBufferD3D8::Attach(IDirect3DVertexBuffer8* buffer, uint32_t capacity)
{
    buffer_ = buffer;
    capacity_ = buffer != nullptr ? capacity : 0;
    // Without a buffer the capacity is 0, and the used count is cut down to the new capacity.
    used_ = std::min(used_, capacity_);
}

void VertexBufferD3D8::SetUsedCount(uint32_t count)
{
    used_ = std::min(count, capacity_);
}

void VertexBufferD3D8::SetAppliedColor(const math::Color& color)
{
    colorApplied_ = true;
    appliedColor_ = color;
}

void VertexBufferD3D8::Lock()
{
    if (buffer_ == nullptr || locked_)
        return;
    BYTE* data = nullptr;
    if (FAILED(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD)) || data == nullptr)
        return;
    locked_ = true;
    lockedData_ = data;
    // Zeroed, so vertices never written pack as transparent black at the
    // origin.
    if (!staging_)
        staging_ = std::make_unique<StagingVertex[]>(capacity_);
}

void VertexBufferD3D8::Unlock()
{
    if (buffer_ == nullptr || !locked_)
        return;
    // Vertex i lands at byte i times 24, so vertex 3 starts at byte 72; position fills bytes 0 to
    // 11, colour 12 to 15 (overwriting the zero in slot 3), texture coordinates 16 to 23.
    for (uint32_t i = 0; i < capacity_; ++i) {
        const StagingVertex& s = staging_[i];
        // For example r 1, g 0.5, b 0, a 1 packs as 0xFF7F0000, since 0.5 times 255 truncates to
        // 127.
        const uint32_t diffuse = VertexColor(math::Color(s.r, s.g, s.b, s.a));
        const float packed[6] = {s.x, s.y, s.z, 0.0f, s.u, s.v};
        BYTE* out = lockedData_ + size_t(i) * kStride;
        std::memcpy(out, packed, sizeof(packed));
        std::memcpy(out + 12, &diffuse, 4);
    }
    buffer_->Unlock();
    locked_ = false;
    lockedData_ = nullptr;
}

void VertexBufferD3D8::SetVertex(uint32_t index, const math::Matrix::Point3& position, const math::Vector2& uv,
                                 const math::Color& color)
{
    // Only the capacity bounds the index, not the used count; writes outside a lock are dropped.
    if (!Writable(index))
        return;
    staging_[index] = {position.x, position.y, position.z, uv.x, uv.y, color.r, color.g, color.b, color.a};
}

void VertexBufferD3D8::SetColor(uint32_t index, const math::Color& color)
{
    if (!Writable(index))
        return;
    StagingVertex& s = staging_[index];
    s.r = color.r;
    s.g = color.g;
    s.b = color.b;
    s.a = color.a;
}

void VertexBufferD3D8::SetAlpha(uint32_t index, float alpha)
{
    if (Writable(index))
        staging_[index].a = alpha;
}

} // namespace render
