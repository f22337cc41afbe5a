// A vertex buffer on Direct3D 8: a staging copy of the vertices with float
// colours, which the renderer can re-colour in place, packed into the
// 24-byte Direct3D vertices (position, ARGB colour, texture coordinates) at
// every Unlock. The renderer makes it and fills in the Direct3D buffer.
#pragma once

#include <memory>

#include "compat/d3d8/d3d8.h"
#include "oru/render/i_vertex_buffer.h"

namespace render {

class VertexBufferD3D8 : public IVertexBuffer
{
public:
    // x, y, z, u, v and the colour as floats.
    struct StagingVertex
    {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };
    // D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1.
    static constexpr DWORD kFormat = 0x142;
    static constexpr UINT kStride = 24;

    // No Direct3D buffer, capacity 0, not locked.
    VertexBufferD3D8() = default;
    // Gives back the Direct3D buffer.
    ~VertexBufferD3D8() override;
    VertexBufferD3D8(const VertexBufferD3D8&) = delete;
    VertexBufferD3D8& operator=(const VertexBufferD3D8&) = delete;

    // Never more than the capacity.
    void SetUsedCount(uint32_t count) override;
    uint32_t GetUsedCount() const override { return used_; }
    uint32_t GetCapacity() const override { return capacity_; }
    // Locks the whole Direct3D buffer, discarding it; stays unlocked when
    // refused.
    void Lock() override;
    // Packs every staging vertex, used or not, into the Direct3D buffer.
    void Unlock() override;
    void SetVertex(uint32_t index, const math::Matrix::Point3& position, const math::Vector2& uv,
                   const math::Color& color) override;
    void SetColor(uint32_t index, const math::Color& color);
    void SetAlpha(uint32_t index, float alpha);

    bool IsLocked() const { return locked_; }

    // Written by the renderer that makes the buffer: the Direct3D buffer
    // (owned from now on) and the vertices it holds.
    void Attach(IDirect3DVertexBuffer8* buffer, uint32_t capacity);
    IDirect3DVertexBuffer8* GetD3DBuffer() const { return buffer_; }

    // The modulation the renderer last wrote into the vertices (an alpha
    // alone is kept with red, green and blue 0).
    bool HasAppliedColor() const { return colorApplied_; }
    const math::Color& GetAppliedColor() const { return appliedColor_; }
    void SetAppliedColor(const math::Color& color);

private:
    bool Writable(uint32_t index) const { return buffer_ != nullptr && locked_ && index < capacity_; }

    bool colorApplied_ = false;
    math::Color appliedColor_;
    IDirect3DVertexBuffer8* buffer_ = nullptr;
    bool locked_ = false;
    BYTE* lockedData_ = nullptr;
    uint32_t used_ = 0;
    uint32_t capacity_ = 0;
    std::unique_ptr<StagingVertex[]> staging_;
};

} // namespace render
