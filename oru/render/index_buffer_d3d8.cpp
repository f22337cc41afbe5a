/*
 * Wraps a Direct3D 8 index buffer that it releases on destruction. It writes 16- or 32-bit indices
 * through a pointer valid only between Lock and Unlock, and keeps the used count within the
 * capacity given to Attach.
 */
#include "oru/render/index_buffer_d3d8.h"

#include <algorithm>

namespace render {

IndexBufferD3D8::~IndexBufferD3D8()
{
    if (buffer_ != nullptr)
        buffer_->Release();
}

void IndexBufferD3D8::Attach(IDirect3DIndexBuffer8* buffer, int indexSize, uint32_t capacity)
{
    buffer_ = buffer;
    // Any size other than 4 means 16-bit indices.
    indexSize_ = indexSize == 4 ? 4 : 2;
    capacity_ = capacity;
    used_ = std::min(used_, capacity_);
}

void IndexBufferD3D8::SetUsedCount(uint32_t count)
{
    used_ = std::min(count, capacity_);
}

void IndexBufferD3D8::Lock()
{
    if (buffer_ == nullptr || locked_)
        return;
    BYTE* data = nullptr;
    // Locks the whole buffer with discard, so all indices must be rewritten; a failed lock leaves
    // it unlocked and Set ignored.
    if (FAILED(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD)) || data == nullptr)
        return;
    locked_ = true;
    if (indexSize_ == 4)
        indices32_ = reinterpret_cast<uint32_t*>(data);
    else
        indices16_ = reinterpret_cast<uint16_t*>(data);
}

void IndexBufferD3D8::Unlock()
{
    if (buffer_ == nullptr || !locked_)
        return;
    buffer_->Unlock();
    locked_ = false;
    indices32_ = nullptr;
    indices16_ = nullptr;
}

void IndexBufferD3D8::Set(uint32_t index, uint32_t value)
{
    if (buffer_ == nullptr || !locked_ || index >= capacity_)
        return;
    if (indexSize_ == 4)
        indices32_[index] = value;
    else
        indices16_[index] = uint16_t(value & 0xFFFF);
}

} // namespace render
