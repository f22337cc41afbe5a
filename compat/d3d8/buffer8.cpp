/*
 * BufferStore hands out a pointer into its own byte array for one lock at a time, checking the
 * range and a test switch that can make locks fail. Vertex and index buffers count references,
 * delete themselves when the count reaches zero and, if their device still exists, remove
 * themselves from it. Index buffers read 16- or 32-bit indices out of the stored bytes.
 */
#include "compat/d3d8/buffer8.h"

#include <cstring>

#include "compat/d3d8/device8.h"
#include "compat/d3d8/switches.h"

namespace compat_d3d8 {

HRESULT BufferStore::Lock(UINT offset, UINT size, BYTE** data)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Size 0 locks from the offset to the end.
    if (locked_ || offset > bytes_.size() || (size != 0 && size > bytes_.size() - offset)
        || TestState().bufferLock.Fails())
        return D3DERR_INVALIDCALL;
    locked_ = true;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

VertexBuffer8::~VertexBuffer8()
{
    if (link_->Device() != nullptr)
        link_->Device()->Forget(this);
}

IndexBuffer8::~IndexBuffer8()
{
    if (link_->Device() != nullptr)
        link_->Device()->Forget(this);
}

ULONG VertexBuffer8::Release()
{
    // A count that is already zero answers 0 and deletes nothing a second time.
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

ULONG IndexBuffer8::Release()
{
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

uint32_t IndexBuffer8::Index(UINT i) const
{
    // The bytes are copied out with memcpy, so indices at any alignment are read without an
    // unaligned load.
    const uint8_t* p = Bytes().data() + size_t(i) * IndexSize();
    if (IndexSize() == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

} // namespace compat_d3d8
