// An index buffer on Direct3D 8: 16-bit indices unless the device refused
// them, then 32-bit. The renderer makes it and fills in the Direct3D buffer.
#pragma once

#include <cstdint>

#include "compat/d3d8/d3d8.h"
#include "oru/render/i_index_buffer.h"

namespace render {

class IndexBufferD3D8 : public IIndexBuffer
{
public:
    // No Direct3D buffer, capacity 0, not locked, 2-byte indices.
    IndexBufferD3D8() = default;
    // Gives back the Direct3D buffer.
    ~IndexBufferD3D8() override;
    IndexBufferD3D8(const IndexBufferD3D8&) = delete;
    IndexBufferD3D8& operator=(const IndexBufferD3D8&) = delete;

    // Never more than the capacity.
    void SetUsedCount(uint32_t count) override;
    uint32_t GetUsedCount() const override { return used_; }
    uint32_t GetCapacity() const override { return capacity_; }
    // Locks the whole Direct3D buffer, discarding it; stays unlocked when
    // refused.
    void Lock() override;
    void Unlock() override;
    // A 2-byte buffer keeps the value's low 16 bits.
    void Set(uint32_t index, uint32_t value) override;

    bool IsLocked() const { return locked_; }

    // Written by the renderer that makes the buffer: the Direct3D buffer
    // (owned from now on, may be null), its index size (2 or 4) and the
    // indices asked for.
    void Attach(IDirect3DIndexBuffer8* buffer, int indexSize, uint32_t capacity);
    IDirect3DIndexBuffer8* GetD3DBuffer() const { return buffer_; }
    int GetIndexSize() const { return indexSize_; }

private:
    IDirect3DIndexBuffer8* buffer_ = nullptr;
    bool locked_ = false;
    uint32_t* indices32_ = nullptr;
    uint16_t* indices16_ = nullptr;
    uint32_t used_ = 0;
    uint32_t capacity_ = 0;
    int indexSize_ = 2;
};

} // namespace render
